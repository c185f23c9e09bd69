// Calls per second of the continuous beam (three spans, three cases), the member torsion and the
// pile layout (40 ft, four depths, 17 trial spacings), WebAssembly (Node) beside native, against the
// plane frame of the same beam as the baseline of the same run. Native and WebAssembly rounds
// alternate so that a change in the machine's load falls on both. Usage:
//   node bench/design_check_solvers/compare.mjs --engines <build>/engines \
//     --native <build>/bench/design_check_solvers/pv_bench_design_check_solvers [--rounds 5]
// Prints the medians over every round and repetition, and the WebAssembly/native ratios.
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { arg } from '../design_check/compare_common.mjs';

const engines = arg('--engines');
const native = arg('--native');
const rounds = Number(arg('--rounds') ?? 5);
if (!engines || !native || !(rounds >= 1)) {
  console.error('usage: compare.mjs --engines <dir> --native <pv_bench_design_check_solvers> [--rounds N]');
  process.exit(2);
}

// The same inputs as bench_solvers.cpp (benchmark name -> export, argument).
const threeSpans = [{ xFt: 0, kind: 'Pin' }, { xFt: 20, kind: 'Roller' }, { xFt: 40, kind: 'Roller' },
  { xFt: 60, kind: 'Roller' }];
const inputs = {
  BM_FrameThreeSpans_Baseline: ['solver_analyze_frame', {
    nodes: [{ x: 0, y: 0 }, { x: 240, y: 0 }, { x: 480, y: 0 }, { x: 720, y: 0 }],
    elements: [0, 1, 2].map((i) => ({ nodeI: i, nodeJ: i + 1, E: 29e6, A: 20, I: 500 })),
    supports: [{ nodeIndex: 0, Rx: true, Ry: true }, { nodeIndex: 1, Ry: true }, { nodeIndex: 2, Ry: true },
      { nodeIndex: 3, Ry: true }],
    loads: [0, 1, 2].map((i) => ({ type: 'distributed', elementIndex: i, wStartLbIn: 83.33, wEndLbIn: 83.33 }))
      .concat([{ type: 'point', elementIndex: 1, xIn: 60, P: 5000 }]),
    opts: { stations: 11 },
  }],
  BM_BeamThreeSpansThreeCases: ['solver_analyze_combined_beam_2d', {
    geometry: { lengthFt: 60, supports: threeSpans, divisionsPerSpan: 10 }, EI: 1.45e10,
    loads: [{ type: 'distributed', caseKey: 'D', wStartLbPerFt: 1000, wEndLbPerFt: 1000 },
      { type: 'distributed', caseKey: 'L', startFt: 0, endFt: 20, wStartLbPerFt: 800, wEndLbPerFt: 800 },
      { type: 'point', caseKey: 'S', xFt: 25, pLb: 5000 }],
  }],
  BM_TorsionFixedFixed: ['solver_analyze_member_torsion', {
    lengthIn: 180, J: 1.39, Cw: 2070, endCondition: 'FixedFixed',
    loads: [{ type: 'concentrated', tLbIn: 90000, xIn: 60 }, { type: 'uniform', mLbInPerIn: 20 }], divisions: 20,
  }],
  BM_PileLayout40Ft4Depths17Samples: ['pile_layout_optimize', {
    memberLengthFt: 40, stations: [{ xFt: 0, wLbPerFt: 2000 }, { xFt: 40, wLbPerFt: 2000 }],
    pointLoads: [{ xFt: 18, pLb: 8000 }], minSpacingFt: 4, maxSpacingFt: 20, endDistanceFt: 1,
    supportCapacityLb: 60000,
    candidateDepths: [{ depthIn: 12, momentCapacityLbFt: 20000, shearCapacityLb: 15000 },
      { depthIn: 18, momentCapacityLbFt: 40000, shearCapacityLb: 20000 },
      { depthIn: 24, momentCapacityLbFt: 120000, shearCapacityLb: 30000 },
      { depthIn: 30, momentCapacityLbFt: 200000, shearCapacityLb: 40000 }],
    costs: { perPile: 1500, perFtPerInDepth: 10 }, lMaxSamples: 17,
  }],
};
const names = Object.keys(inputs);

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = Math.floor(s.length / 2);
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

// One native round: 3 repetitions of each benchmark, ns per call.
function nativeRound(into) {
  const out = execFileSync(native, [`--benchmark_filter=^(${names.join('|')})$`, '--benchmark_repetitions=3',
    '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 64 << 20 });
  for (const b of JSON.parse(out).benchmarks) {
    if (b.run_type === 'iteration' && into[b.run_name]) into[b.run_name].push(b.real_time);
  }
}

const calc = await import(pathToFileURL(join(engines, 'calc_engine.js')).href);
await calc.default();
for (const [name, [op, input]] of Object.entries(inputs)) {
  const r = calc[op](input);  // a refusal would time the error path
  if (r == null || (op === 'pile_layout_optimize' && r.refusals.length)) throw new Error(`${name}: no answer`);
  for (let i = 0; i < 200; i++) calc[op](input);  // warm up
}

// One WebAssembly round: 3 repetitions of about 0.2 s each, ns per call.
function wasmRound(into) {
  for (const [name, [op, input]] of Object.entries(inputs)) {
    const fn = calc[op];
    for (let rep = 0; rep < 3; rep++) {
      let n = 0;
      const t0 = process.hrtime.bigint();
      let t = t0;
      while (t - t0 < 200_000_000n) {
        for (let i = 0; i < 16; i++) fn(input);
        n += 16;
        t = process.hrtime.bigint();
      }
      into[name].push(Number(t - t0) / n);
    }
  }
}

const nat = Object.fromEntries(names.map((k) => [k, []]));
const wasm = Object.fromEntries(names.map((k) => [k, []]));
for (let r = 0; r < rounds; r++) {
  if (r % 2 === 0) { nativeRound(nat); wasmRound(wasm); } else { wasmRound(wasm); nativeRound(nat); }
}

const line = (label, ns) =>
  `${label.padEnd(48)} ${ns.toFixed(0).padStart(10)} ns ${(1e9 / ns).toFixed(0).padStart(9)} calls/s`;
const base = 'BM_FrameThreeSpans_Baseline';
console.log(`medians of ${rounds} alternating rounds x 3 repetitions`);
for (const [name, [op]] of Object.entries(inputs)) {
  const n = median(nat[name]);
  const w = median(wasm[name]);
  console.log(line(`native ${op}${name === base ? ' (baseline)' : ''}`, n));
  console.log(line(`wasm   ${op}${name === base ? ' (baseline)' : ''}`, w));
  console.log(`  wasm/native ${(w / n).toFixed(2)}; vs frame baseline: native ` +
    `${(n / median(nat[base])).toFixed(2)}, wasm ${(w / median(wasm[base])).toFixed(2)}`);
}
