// Detail drawings and linked detail library folders.
#include "answer.hpp"
#include "arms.hpp"
#include "pv/dispatch/args.hpp"

namespace pv::dispatch::arms {

void save_detail_source(CommandCall& call) {
  ArgReader args(call);
  std::string root_path, relative_path, contents, expected_manifest, manifest;
  std::optional<std::string> expected_dxf;
  std::uint64_t max_file_bytes = 0, max_manifest_bytes = 0;
  if (!args.string("rootPath", root_path) || !args.string("relativePath", relative_path) ||
      !args.optional_string("expectedDxf", expected_dxf) || !args.string("contents", contents) ||
      !args.string("expectedManifest", expected_manifest) || !args.string("manifest", manifest) ||
      !args.u64("maxFileBytes", max_file_bytes) || !args.u64("maxManifestBytes", max_manifest_bytes))
    return args.reject();
  answer_not_available(call);
}

void keep_detail_folder_linked(CommandCall& call) {
  ArgReader args(call);
  std::string root_path;
  if (!args.string("rootPath", root_path)) return args.reject();
  answer_not_available(call);
}

void forget_linked_detail_folder(CommandCall& call) {
  ArgReader args(call);
  std::string root_path;
  if (!args.string("rootPath", root_path)) return args.reject();
  answer_not_available(call);
}

void detail_folders_kept_linked(CommandCall& call) {
  ArgReader args(call);
  std::vector<std::string> root_paths;
  if (!args.string_list("rootPaths", root_paths)) return args.reject();
  answer_not_available(call);
}

}  // namespace pv::dispatch::arms
