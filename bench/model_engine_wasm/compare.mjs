// Each shared step of the model engine (and the load-path operations) in WebAssembly under
// Node beside the native build, on the same inputs, in one run. Usage:
//   node bench/model_engine_wasm/compare.mjs --engines <build>/engines \
//     --native <build>/bin/pv_model_engine_wasm_bench_native --golden <build>/model-engine/tests/golden \
//     [--baseline <other build>/engines] [--floor <build>/wasm/cross/pv_model_engine_floor.wasm] [--rounds N]
// With --baseline, the modules of that folder are timed too, their repetitions taking turns
// with those of --engines, so that both see the same machine load. With --floor, so is the
// native benchmark's own loop compiled for WebAssembly (floor.cpp: JSON parsed once in the
// module's memory, no script values, on the modules' call heap; built with
// `cmake --build <build>/wasm/cross --target pv_model_engine_floor`): what the same engine
// code costs in WebAssembly without the binding.
// With --cpu, both sides are timed in processor time instead of wall time (the native
// benchmark's cpu_time, the process's user and system time here), so that the time this
// process waits for a core on a busy machine is left out; run Node with --single-threaded
// so that its compiler and collector threads are not counted.
// The shared steps' inputs are the first recorded case of each (the tests' base records; the
// folder is written by `ctest -R golden_cases`); the load-path questions run on a generated
// model of 2001 members. Prints the medians of 9 repetitions (--rounds N: of N) (µs per call) and the
// WebAssembly/native ratio per operation.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const arg = (name) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
};
const engines = arg('--engines');
const native = arg('--native');
const golden = arg('--golden');
const baseline = arg('--baseline');
const floorFile = arg('--floor');
const cpu = process.argv.includes('--cpu');
// Repetitions per case and side (the median is taken); more steady the figures on a busy machine.
const rounds = Number(arg('--rounds') ?? 9);
// Nanoseconds of the clock the figures use.
const clock = cpu
  ? () => {
    const u = process.cpuUsage();
    return (u.user + u.system) * 1000;
  }
  : () => Number(process.hrtime.bigint());
if (!engines || !native || !golden) {
  console.error('usage: compare.mjs --engines <dir> --native <pv_model_engine_wasm_bench_native> --golden <dir>');
  process.exit(2);
}

function sharedStepCases() {
  const firsts = new Map();
  for (const file of readdirSync(golden).filter((f) => f.endsWith('.jsonl')).sort()) {
    for (const line of readFileSync(join(golden, file), 'utf8').split('\n')) {
      if (!line.trim()) continue;
      const c = JSON.parse(line);
      const shared = c.command.startsWith('engine_reconcile_') || c.command.startsWith('engine_cascade_')
        || c.command === 'engine_compute_downstream_moves';
      if (shared && !c.nonFinite && !firsts.has(c.command)) {
        firsts.set(c.command, { name: c.command, command: c.command, input: c.input });
      }
    }
  }
  return [...firsts.values()].sort((a, b) => a.name.localeCompare(b.name));
}

// Storeys of members each bearing on the two below, a cycle between the two lowest storeys
// and one floating member.
function model(storeys, perStorey) {
  const nodeOrder = [];
  const adjacency = {};
  const reverseAdjacency = {};
  const edge = (a, b) => {
    (adjacency[a] ??= []).push(b);
    (reverseAdjacency[b] ??= []).push(a);
  };
  for (let s = 0; s < storeys; s++) {
    for (let i = 0; i < perStorey; i++) {
      nodeOrder.push(`m-${s}-${i}`);
      if (s + 1 < storeys) {
        edge(`m-${s}-${i}`, `m-${s + 1}-${i}`);
        if (i + 1 < perStorey) edge(`m-${s}-${i}`, `m-${s + 1}-${i + 1}`);
      }
    }
  }
  edge(`m-${storeys - 1}-0`, `m-${storeys - 2}-0`);
  nodeOrder.push('floating');
  const terminals = [];
  for (let i = 0; i < perStorey; i++) terminals.push(`m-${storeys - 1}-${i}`);
  return { graph: { nodeOrder, adjacency, reverseAdjacency }, terminals };
}

const { graph, terminals } = model(40, 50);
const cases = [
  ...sharedStepCases(),
  { name: 'engine_topological_sort/2001', command: 'engine_topological_sort', input: graph },
  { name: 'engine_collect_downstream/2001', command: 'engine_collect_downstream', input: { graph, memberId: 'm-0-0' } },
  { name: 'engine_get_member_load_path/2001', command: 'engine_get_member_load_path', input: { graph, memberId: 'm-20-25' } },
  { name: 'engine_propagate_stale/2001', command: 'engine_propagate_stale', input: { graph, changed: ['m-10-3', 'floating'] } },
  { name: 'engine_detect_unsound_members/2001', command: 'engine_detect_unsound_members',
    input: { graph, terminals, tags: { floating: 'Post P9' } } },
];

const pairRatios = {};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function nativeMedians() {
  const dir = mkdtempSync(join(tmpdir(), 'pv-model-bench-'));
  try {
    const file = join(dir, 'inputs.json');
    writeFileSync(file, JSON.stringify({ cases }));
    const out = execFileSync(native, [`--inputs=${file}`, '--benchmark_repetitions=9',
      '--benchmark_report_aggregates_only=true', '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 1 << 26 });
    const ns = {};
    for (const r of JSON.parse(out).benchmarks.filter((b) => b.aggregate_name === 'median')) ns[r.run_name] = cpu ? r.cpu_time : r.real_time;
    return ns;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function loadEngine(dir) {
  const m = await import(pathToFileURL(join(dir, 'model_engine.js')).href);
  await m.default();
  return m;
}

// The floor harness, with the few WASI functions its library's unused error paths import.
async function loadFloor(file) {
  const wasi = new Proxy({}, { get: () => () => 52 });  // ENOSYS; never called on these cases
  const { instance } = await WebAssembly.instantiate(readFileSync(file), { wasi_snapshot_preview1: wasi });
  const x = instance.exports;
  x.floor_start();
  const encoder = new TextEncoder();
  // A function of one case that makes n calls, as a module's operation makes one.
  return (c) => {
    const command = encoder.encode(c.command);
    const json = encoder.encode(JSON.stringify(c.input));
    const at = x.floor_text(command.length + json.length);
    const bytes = new Uint8Array(x.memory.buffer);
    bytes.set(command, at);
    bytes.set(json, at + command.length);
    if (!x.floor_prepare(command.length)) throw new Error(`the floor harness cannot run ${c.name}`);
    return (n) => x.floor_run(n, 1);
  };
}

// Medians per case of each module set (and the floor); they take turns repetition by repetition.
async function wasmMedians(dirs) {
  const modules = [];
  for (const dir of dirs) modules.push(await loadEngine(dir));
  const floor = floorFile ? await loadFloor(floorFile) : null;
  const ns = modules.map(() => ({}));
  if (floor) ns.push({});
  // Every module runs every case first: a module's functions move to optimised code as they
  // get hot, and without this the first cases would pay for that.
  for (const m of modules) {
    for (const c of cases) {
      const t0 = process.hrtime.bigint();
      while (process.hrtime.bigint() - t0 < 50_000_000n) m[c.command](c.input);
    }
  }
  for (const c of cases) {
    const calls = modules.map((m) => {
      const fn = m[c.command];
      return (n) => {
        for (let i = 0; i < n; i++) fn(c.input);
      };
    });
    if (floor) calls.push(floor(c));
    // About 0.2 s per repetition whatever the call costs.
    const t0 = process.hrtime.bigint();
    let warm = 0;
    while (process.hrtime.bigint() - t0 < 100_000_000n) {
      for (const call of calls) call(1);
      warm += 1;
    }
    const n = Math.max(1, warm * 2);
    const reps = calls.map(() => []);
    for (let r = 0; r < rounds; r++) {
      calls.forEach((call, k) => {
        const start = clock();
        call(n);
        reps[k].push((clock() - start) / n);
      });
    }
    reps.forEach((xs, k) => { ns[k][c.name] = median(xs); });
    // With a baseline: the median of the per-repetition ratio, each pair timed back to back.
    if (dirs.length > 1) pairRatios[c.name] = median(reps[0].map((x, r) => x / reps[1][r]));
  }
  return ns;
}

const n = nativeMedians();
const medians = await wasmMedians(baseline ? [engines, baseline] : [engines]);
const [w, b] = medians;
const f = floorFile ? medians[medians.length - 1] : undefined;
const us = (x) => (x / 1000).toFixed(x < 10_000 ? 2 : x < 1_000_000 ? 1 : 0).padStart(9);
const ratio = (x) => `${x.toFixed(2).padStart(6)}x`;
const geomean = (xs) => Math.exp(xs.reduce((s, x) => s + Math.log(x), 0) / xs.length);
const head = `${'operation'.padEnd(40)} ${'native µs'.padStart(9)} ${'wasm µs'.padStart(9)}  wasm/native`;
const column = (m, c) => `      ${us(m[c.name])}  ${ratio(m[c.name] / n[c.name])}`;
console.log(head + (b ? ` ${'baseline µs'.padStart(11)}  baseline/native` : '') +
  (f ? ` ${'floor µs'.padStart(11)}  floor/native` : ''));
for (const c of cases) {
  const line = `${c.name.padEnd(40)} ${us(n[c.name])} ${us(w[c.name])}  ${ratio(w[c.name] / n[c.name])}`;
  console.log(line + (b ? column(b, c) : '') + (f ? column(f, c) : ''));
}
const mean = (m) => ratio(geomean(cases.map((c) => m[c.name] / n[c.name])));
const top = (m) => ratio(Math.max(...cases.map((c) => m[c.name] / n[c.name])));
if (b) {
  const rs = cases.map((c) => pairRatios[c.name]);
  console.log(`wasm/baseline, median of the ratios of back-to-back repetitions: ${cases.map((c) => `${c.name} ${pairRatios[c.name].toFixed(3)}`).join(', ')}; geometric mean ${geomean(rs).toFixed(3)}`);
}
console.log(`geometric mean wasm/native ${mean(w)}, highest ${top(w)}` +
  (b ? `; baseline ${mean(b)}, highest ${top(b)}` : '') + (f ? `; floor ${mean(f)}, highest ${top(f)}` : ''));
