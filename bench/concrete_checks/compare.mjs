// Calls per second of three ACI 318-19 concrete exports in WebAssembly (Node) beside native, in
// one run, with the same inputs (inputs.json). Usage:
//   node bench/concrete_checks/compare.mjs --engines <build>/engines --native <build>/bin/pv_bench_concrete_checks
// Prints medians of 9 repetitions and the WebAssembly/native ratios.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { enginesAndNative, loadEngine, measure, nativeMedians } from '../design_check/compare_common.mjs';

const { engines, native } = enginesAndNative('compare.mjs', 'pv_bench_concrete_checks');
const inputs = JSON.parse(readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'inputs.json'), 'utf8'));
const nativeNs = nativeMedians(native);
const calc = await loadEngine(engines);
const rows = [
  ['aci318_19_check_cb_flexure', 'BM_CbFlexure', 20000],
  ['aci318_19_check_pm_interaction', 'BM_PmInteraction', 5000],
  ['aci318_19_generate_pm_interaction_diagram', 'BM_PmDiagram40', 2000],
];
for (const [name, bench, n] of rows) {
  const [w] = measure([calc[name]], inputs[name], { warmup: n / 10, calls: n });
  const nat = nativeNs[bench];
  console.log(`${name.padEnd(44)} native ${(1e9 / nat).toFixed(0).padStart(9)} calls/s  ` +
    `wasm ${(1e9 / w).toFixed(0).padStart(9)} calls/s  wasm/native time ${(w / nat).toFixed(2)}`);
}
