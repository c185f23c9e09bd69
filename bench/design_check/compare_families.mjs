// One design check per family (families_inputs.json), WebAssembly (Node) beside the native
// export and the native check, in one run. Usage:
//   node bench/design_check/compare_families.mjs --engines <build>/engines --native <build>/bin/pv_bench_families
// Prints medians of 9 repetitions per family: native core (the baseline), native export,
// WebAssembly, and the ratios export / core and WebAssembly / native export.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { enginesAndNative, loadEngine, measure, nativeMedians } from './compare_common.mjs';

const { engines, native } = enginesAndNative('compare_families.mjs', 'pv_bench_families');
const inputsFile = join(dirname(fileURLToPath(import.meta.url)), 'families_inputs.json');
const families = JSON.parse(readFileSync(inputsFile, 'utf8'));
const n = nativeMedians(native, [inputsFile]);
const calc = await loadEngine(engines);
console.log(`${'family'.padEnd(12)} ${'core ns'.padStart(9)} ${'export ns'.padStart(10)} ${'wasm ns'.padStart(9)}  export/core  wasm/export`);
for (const [family, [name, input]] of Object.entries(families)) {
  const [w] = measure([calc[name]], input);
  const core = n[`BM_${family}Core`];
  const exported = n[`BM_${family}Export`];
  console.log(`${family.padEnd(12)} ${core.toFixed(0).padStart(9)} ${exported.toFixed(0).padStart(10)} ${w.toFixed(0).padStart(9)}  ` +
    `${(exported / core).toFixed(2).padStart(11)}  ${(w / exported).toFixed(2).padStart(11)}`);
}
