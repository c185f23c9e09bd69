// Project files: the atomic save (on the calling thread) and the two task commands.
#include "command.hpp"

namespace pv::dispatch {
namespace {

using value::field;

constexpr std::string_view kBackupDidNotFinish = project_files::kBackupDidNotFinishError;
constexpr std::string_view kPruneDidNotFinish = project_files::kPruneDidNotFinishError;

template <class T>
void answer_result(CommandCall& call, const files::Result<T>& result) {
  if (!result) return answer_error(call, result.error());
  answer_value(call, project_files::to_json(*result));
}

struct SaveArgs {
  std::string path;
  std::string contents;
};
constexpr std::array kSaveArgs = {field<&SaveArgs::path>("path"), field<&SaveArgs::contents>("contents")};

void save_project_atomic(CommandCall& call, const project_files::FileCommandContext& context, SaveArgs& args) {
  auto saved = project_files::save_project_atomic(args.path, args.contents, context);
  if (!saved) return answer_error(call, saved.error());
  answer_null(call);
}

struct BackupArgs {
  std::string path;
  std::uint32_t copies = 0;
};
constexpr std::array kBackupArgs = {field<&BackupArgs::path>("path"), field<&BackupArgs::copies>("copies")};

void backup_project_file(CommandCall& call, const project_files::FileCommandContext& context, BackupArgs& args) {
  answer_result(call, project_files::backup_project_file(args.path, args.copies, context));
}

struct PruneArgs {
  std::uint32_t retention_days = 0;
  std::vector<std::string> keep_folders;
};
constexpr std::array kPruneArgs = {field<&PruneArgs::retention_days>("retentionDays"),
                                   field<&PruneArgs::keep_folders>("keepFolders")};

void prune_autosaves(CommandCall& call, const project_files::FileCommandContext& context, PruneArgs& args) {
  answer_result(call, project_files::prune_autosaves(args.retention_days, args.keep_folders, context));
}

constexpr std::array kCommands = {
    now<kSaveArgs, &save_project_atomic>("save_project_atomic"),
    task<kBackupArgs, &backup_project_file, kBackupDidNotFinish>("backup_project_file"),
    task<kPruneArgs, &prune_autosaves, kPruneDidNotFinish>("prune_autosaves"),
};

}  // namespace

std::span<const Command> file_commands() { return kCommands; }

}  // namespace pv::dispatch
