#pragma once
// One function per command; each answers its call exactly once (a task arm from the task).
#include "pv/shell/commands.hpp"

namespace pv::dispatch::arms {

using shell::CommandCall;

// arms_automation.cpp
void automation_launch_status(CommandCall& call);
void automation_log(CommandCall& call);
void automation_host_register(CommandCall& call);
void automation_host_ready(CommandCall& call);
void automation_host_reply(CommandCall& call);
void automation_host_unregister(CommandCall& call);
// arms_cli.cpp
void get_cli_file_arg(CommandCall& call);
// arms_system.cpp
void get_system_info(CommandCall& call);
// arms_files.cpp
void save_project_atomic(CommandCall& call);
void backup_project_file(CommandCall& call);
void prune_autosaves(CommandCall& call);
// arms_detail.cpp
void save_detail_source(CommandCall& call);
void keep_detail_folder_linked(CommandCall& call);
void forget_linked_detail_folder(CommandCall& call);
void detail_folders_kept_linked(CommandCall& call);
// arms_engine.cpp
void engine_valid_tconnect_pair(CommandCall& call);
void engine_connection_blocked(CommandCall& call);
void engine_blocklist_reason(CommandCall& call);
void engine_array_key_for_type(CommandCall& call);
void engine_reconcile_route(CommandCall& call);
void engine_dispatch_bearing_route(CommandCall& call);
void engine_reconcile_joist_bearing(CommandCall& call);
void engine_reconcile_wall_bearing(CommandCall& call);
void engine_reconcile_bearing_pair(CommandCall& call);
void engine_reconcile_column_above_beam(CommandCall& call);
void engine_reconcile_floor_roof_system(CommandCall& call);
void engine_cascade_bearing_columns(CommandCall& call);
void engine_cascade_line_members(CommandCall& call);
void engine_cascade_joists(CommandCall& call);
void engine_cascade_frs_vertices(CommandCall& call);
void engine_cascade_spot_footings(CommandCall& call);
void engine_compute_downstream_moves(CommandCall& call);

}  // namespace pv::dispatch::arms
