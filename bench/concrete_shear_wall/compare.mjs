// Calls per second of lateral_concrete_shear_wall_aci318_19 (one six-story wall) and
// lateral_csw_neutral_axis_depth_at_axial_aci318_19 (13 bar layers): WebAssembly (Node) beside
// native (the baseline), in one run. Usage:
//   node bench/concrete_shear_wall/compare.mjs --engines <build>/engines --native <build>/bin/pv_bench_concrete_shear_wall
// Prints medians of 9 repetitions and the WebAssembly/native ratios.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { compareOnInputsFile } from '../design_check/compare_common.mjs';

await compareOnInputsFile({
  script: 'compare.mjs',
  nativeName: 'pv_bench_concrete_shear_wall',
  inputsFile: join(dirname(fileURLToPath(import.meta.url)), 'inputs.json'),
  rows: [
    ['lateral_concrete_shear_wall_aci318_19', 'BM_ConcreteShearWall', 'whole wall'],
    ['lateral_csw_neutral_axis_depth_at_axial_aci318_19', 'BM_NeutralAxisDepth', 'neutral-axis depth'],
  ],
  width: 36,
  warmup: 500,
  calls: 2000,
});
