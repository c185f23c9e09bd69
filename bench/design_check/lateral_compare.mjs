// Calls per second of lateral_elf_asce7_16 (ten levels), lateral_mwfrs_asce7_22 (ten windward
// heights) and lateral_diaphragm_distribute (rigid, eight lines): WebAssembly (Node) beside native
// (the baseline), in one run. Usage:
//   node bench/design_check/lateral_compare.mjs --engines <build>/engines --native <build>/bin/pv_bench_lateral
// Prints medians of 9 repetitions and the WebAssembly/native ratios.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { compareOnInputsFile } from './compare_common.mjs';

await compareOnInputsFile({
  script: 'lateral_compare.mjs',
  nativeName: 'pv_bench_lateral',
  inputsFile: join(dirname(fileURLToPath(import.meta.url)), 'lateral_inputs.json'),
  rows: [
    ['lateral_elf_asce7_16', 'BM_Elf16TenLevels', 'ELF 7-16, ten levels'],
    ['lateral_mwfrs_asce7_22', 'BM_Mwfrs22TenHeights', 'MWFRS 7-22, ten heights'],
    ['lateral_diaphragm_distribute', 'BM_DistributeRigidEightLines', 'rigid distribution, eight lines'],
  ],
  width: 44,
  warmup: 2000,
  calls: 10000,
});
