// The model engine's web build as the tests load it, and the names it must export.
import { readFileSync } from 'node:fs';
import { engineFile, freshBinding } from '../../../wasm/tests/engines.mjs';

export { thrown } from '../../../wasm/tests/engines.mjs';

export const SHARED_STEPS = [
  'engine_reconcile_wall_bearing',
  'engine_reconcile_bearing_pair',
  'engine_reconcile_joist_bearing',
  'engine_reconcile_column_above_beam',
  'engine_reconcile_floor_roof_system',
  'engine_cascade_bearing_columns',
  'engine_cascade_line_members',
  'engine_cascade_joists',
  'engine_cascade_frs_vertices',
  'engine_cascade_spot_footings',
  'engine_compute_downstream_moves',
];

export const LOAD_PATH = [
  'engine_topological_sort',
  'engine_collect_downstream',
  'engine_get_member_load_path',
  'engine_propagate_stale',
  'engine_detect_unsound_members',
];

export const OPERATIONS = [...SHARED_STEPS, ...LOAD_PATH];

export async function loadModelEngine() {
  const m = await freshBinding('model_engine');
  await m.default();
  return m;
}

export function compiledModule() {
  return new WebAssembly.Module(readFileSync(engineFile('model_engine_bg.wasm')));
}
