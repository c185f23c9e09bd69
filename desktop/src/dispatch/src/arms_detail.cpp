// Detail drawings and linked detail library folders.
#include "command.hpp"
#include "pv/detail_files/detail_files.hpp"
#include "pv/linked_folders/linked_folders.hpp"

namespace pv::dispatch {
namespace {

using detail_files::DetailSaveRequest;
using value::field;

constexpr std::array kSaveDetailArgs = {
    field<&DetailSaveRequest::root_path>("rootPath"),
    field<&DetailSaveRequest::relative_path>("relativePath"),
    value::optional<&DetailSaveRequest::expected_dxf>("expectedDxf"),
    field<&DetailSaveRequest::contents>("contents"),
    field<&DetailSaveRequest::expected_manifest>("expectedManifest"),
    field<&DetailSaveRequest::manifest>("manifest"),
    field<&DetailSaveRequest::max_file_bytes>("maxFileBytes"),
    field<&DetailSaveRequest::max_manifest_bytes>("maxManifestBytes"),
};

void save_detail_source(CommandCall& call, const project_files::FileCommandContext& context, DetailSaveRequest& request) {
  auto saved = detail_files::save_detail_source(request, context);
  if (!saved) return answer_error(call, saved.error());
  answer_null(call);
}

struct RootArgs {
  std::string root_path;
};
constexpr std::array kRootArgs = {field<&RootArgs::root_path>("rootPath")};

void keep_detail_folder_linked(CommandCall& call, const project_files::FileCommandContext& context, RootArgs& args) {
  auto kept = linked_folders::keep_detail_folder_linked(args.root_path, context);
  if (!kept) return answer_error(call, kept.error());
  answer_bool(call, *kept);
}

void forget_linked_detail_folder(CommandCall& call, const project_files::FileCommandContext& context, RootArgs& args) {
  auto forgotten = linked_folders::forget_linked_detail_folder(args.root_path, context);
  if (!forgotten) return answer_error(call, forgotten.error());
  answer_null(call);
}

struct RootListArgs {
  std::vector<std::string> root_paths;
};
constexpr std::array kRootListArgs = {field<&RootListArgs::root_paths>("rootPaths")};

void detail_folders_kept_linked(CommandCall& call, const project_files::FileCommandContext& context, RootListArgs& args) {
  const auto listed = linked_folders::detail_folders_kept_linked(args.root_paths, context);
  if (!listed) return answer_error(call, listed.error());
  nlohmann::json answer = nlohmann::json::array();
  for (bool b : *listed) answer.push_back(b);
  answer_value(call, answer);
}

constexpr std::array kCommands = {
    now<kSaveDetailArgs, &save_detail_source>("save_detail_source"),
    now<kRootArgs, &keep_detail_folder_linked>("keep_detail_folder_linked"),
    now<kRootArgs, &forget_linked_detail_folder>("forget_linked_detail_folder"),
    now<kRootListArgs, &detail_folders_kept_linked>("detail_folders_kept_linked"),
};

}  // namespace

std::span<const Command> detail_commands() { return kCommands; }

}  // namespace pv::dispatch
