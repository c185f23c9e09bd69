#include <gtest/gtest.h>

#include <type_traits>

#include "pv/project_files/project_files.hpp"

namespace pv::project_files {
namespace {

TEST(ShellFolders, KnownFoldersMapOntoTheSaveRootsAndAutosaveBases) {
  pv::shell::KnownFolders shell;
  shell.home = "/h";
  shell.document = "/h/Documents";
  shell.desktop = "/h/Desktop";
  shell.download = "/h/Downloads";
  shell.local_data = "/h/.local/share";
  shell.app_data = "/h/.local/share/Plovencade";
  shell.app_local_data = "/h/.local/share/com.plovencade.desktop";
  // The file commands take the shell's own record: no copy to drift from it.
  static_assert(std::is_same_v<KnownFolders, pv::shell::KnownFolders>);
  EXPECT_EQ(autosave_roots(shell), (std::vector<stdfs::path>{"/h/.local/share/Plovencade/autosaves",
                                                         "/h/.local/share/com.plovencade.desktop/autosaves"}));
  EXPECT_EQ(stdfs::path(*shell.local_data) / kProgramFolderName, *shell.app_data);
}

}  // namespace
}  // namespace pv::project_files
