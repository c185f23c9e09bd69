// Project files: the atomic save (sync) and the two task commands.
#include <memory>

#include "answer.hpp"
#include "arms.hpp"
#include "pv/dispatch/args.hpp"
#include "pv/dispatch/task_pool.hpp"

namespace pv::dispatch::arms {
namespace {

constexpr std::string_view kBackupDidNotFinish = "the backup copy did not finish";
constexpr std::string_view kPruneDidNotFinish = "the autosave clean-up did not finish";

// Moves the whole call into a task on the shared pool. The body reads the arguments
// there; whatever escapes it is answered with `did_not_finish`.
template <class Body>
void run_as_task(CommandCall& call, std::string_view did_not_finish, Body body) {
  auto owned = std::make_shared<CommandCall>(std::move(call));
  spawn_task([owned, did_not_finish, body] {
    try {
      body(*owned);
    } catch (...) {
      if (!owned->responder->answered()) owned->responder->reject(did_not_finish);
    }
  });
}

}  // namespace

void save_project_atomic(CommandCall& call) {
  ArgReader args(call);
  std::string path, contents;
  if (!args.string("path", path) || !args.string("contents", contents)) return args.reject();
  answer_not_available(call);
}

void backup_project_file(CommandCall& call) {
  run_as_task(call, kBackupDidNotFinish, [](CommandCall& c) {
    ArgReader args(c);
    std::string path;
    std::uint32_t copies = 0;
    if (!args.string("path", path) || !args.u32("copies", copies)) return args.reject();
    answer_not_available(c);
  });
}

void prune_autosaves(CommandCall& call) {
  run_as_task(call, kPruneDidNotFinish, [](CommandCall& c) {
    ArgReader args(c);
    std::uint32_t retention_days = 0;
    std::vector<std::string> keep_folders;
    if (!args.u32("retentionDays", retention_days) || !args.string_list("keepFolders", keep_folders))
      return args.reject();
    answer_not_available(c);
  });
}

}  // namespace pv::dispatch::arms
