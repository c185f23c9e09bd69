// Calls per second of design checks, WebAssembly (Node) beside native, in one run: the shared
// half of the design-check compare scripts. `compareDesignChecks` takes `inputs` mapping a
// benchmark key to [export, input]; the native benchmark names its runs BM_<key>Core (the check on
// a decoded record, the baseline) and BM_<key>Export (through the export). `compareOnInputsFile`
// takes rows of [export, native run, title] whose inputs both sides read from one file. Both print
// medians of 9 repetitions and the ratios. The pieces they are built of are exported for the
// scripts that print their own table.
// With --baseline <other build>/engines, compareDesignChecks times the modules of that folder too,
// taking turns with those of --engines repetition by repetition.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

export function arg(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

// --engines and --native, or the usage line and exit code 2.
export function enginesAndNative(script, nativeName, more = '') {
  const engines = arg('--engines');
  const native = arg('--native');
  if (!engines || !native) {
    console.error(`usage: ${script} --engines <dir> --native <${nativeName}>${more}`);
    process.exit(2);
  }
  return { engines, native };
}

// ns per call by native run name; `leading` goes before the benchmark flags.
export function nativeMedians(native, leading = []) {
  const out = execFileSync(native, [...leading, '--benchmark_repetitions=9', '--benchmark_report_aggregates_only=true',
    '--benchmark_format=json'], { encoding: 'utf8' });
  const rows = JSON.parse(out).benchmarks.filter((b) => b.aggregate_name === 'median');
  const ns = {};
  for (const r of rows) ns[r.run_name] = r.real_time;  // ns per call
  return ns;
}

// Medians per function; the functions take turns repetition by repetition.
export function measure(fns, input, { warmup = 2000, calls = 20000 } = {}) {
  for (const fn of fns) for (let i = 0; i < warmup; i++) fn(input);
  const reps = fns.map(() => []);
  for (let r = 0; r < 9; r++) {
    fns.forEach((fn, k) => {
      const n = calls;
      const t0 = process.hrtime.bigint();
      for (let i = 0; i < n; i++) fn(input);
      reps[k].push(Number(process.hrtime.bigint() - t0) / n);
    });
  }
  return reps.map(median);
}

export async function loadEngine(dir) {
  const calc = await import(pathToFileURL(join(dir, 'calc_engine.js')).href);
  await calc.default();
  return calc;
}

const lineOf = (width) => (name, ns) =>
  `${name.padEnd(width)} ${ns.toFixed(0).padStart(8)} ns  ${(1e9 / ns).toFixed(0).padStart(9)} calls/s`;

export async function compareDesignChecks(script, nativeName, inputs) {
  const { engines, native } = enginesAndNative(script, nativeName, ' [--baseline <dir>]');
  const baseline = arg('--baseline');
  const n = nativeMedians(native);
  const calcs = [await loadEngine(engines)];
  if (baseline) calcs.push(await loadEngine(baseline));
  const line = lineOf(52);
  for (const [key, [name, input]] of Object.entries(inputs)) {
    const [w, b] = measure(calcs.map((calc) => calc[name]), input);
    const core = n[`BM_${key}Core`];
    const exported = n[`BM_${key}Export`];
    console.log(line(`native ${name} core (baseline)`, core));
    console.log(line(`native ${name} through the export`, exported));
    console.log(line(`wasm ${name} (Node)`, w));
    console.log(`ratio wasm / native export ${(w / exported).toFixed(2)}, wasm / native core ${(w / core).toFixed(2)}`);
    if (b !== undefined) {
      console.log(line(`wasm ${name} (Node), --baseline modules`, b));
      console.log(`ratio baseline wasm / native export ${(b / exported).toFixed(2)}, wasm / baseline wasm ${(w / b).toFixed(2)}`);
    }
  }
}

// The native benchmark takes the inputs file as its first argument.
export async function compareOnInputsFile({ script, nativeName, inputsFile, rows, width, warmup, calls }) {
  const { engines, native } = enginesAndNative(script, nativeName);
  const inputs = JSON.parse(readFileSync(inputsFile, 'utf8'));
  const nativeNs = nativeMedians(native, [inputsFile]);
  const calc = await loadEngine(engines);
  const line = lineOf(width);
  for (const [name, bm, title] of rows) {
    const [w] = measure([calc[name]], inputs[name], { warmup, calls });
    console.log(line(`native ${title} (baseline)`, nativeNs[bm]));
    console.log(line(`wasm ${title} (Node)`, w));
    console.log(`ratio wasm / native: ${(w / nativeNs[bm]).toFixed(2)}`);
  }
}
