// The shape of the built module (<build>/engines/model_engine.d.ts) for a type check that runs
// without the build's engines folder; where '@engines' resolves, the built types are used.
declare module '@engines/model_engine.js' {
  export default function init(source?: unknown): Promise<void>;
  export function engine_topological_sort(input?: unknown): any;
  export function engine_collect_downstream(input?: unknown): any;
  export function engine_get_member_load_path(input?: unknown): any;
  export function engine_propagate_stale(input?: unknown): any;
  export function engine_detect_unsound_members(input?: unknown): any;
  export function engine_reconcile_wall_bearing(input?: unknown): any;
  export function engine_reconcile_bearing_pair(input?: unknown): any;
  export function engine_reconcile_joist_bearing(input?: unknown): any;
  export function engine_reconcile_column_above_beam(input?: unknown): any;
  export function engine_reconcile_floor_roof_system(input?: unknown): any;
  export function engine_cascade_bearing_columns(input?: unknown): any;
  export function engine_cascade_line_members(input?: unknown): any;
  export function engine_cascade_joists(input?: unknown): any;
  export function engine_cascade_frs_vertices(input?: unknown): any;
  export function engine_cascade_spot_footings(input?: unknown): any;
  export function engine_compute_downstream_moves(input?: unknown): any;
}
