#include <gtest/gtest.h>

#include "pv/files/shell_folders.hpp"

namespace pv::files {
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
  auto f = from_shell(shell);
  EXPECT_EQ(f.documents, shell.document);
  EXPECT_EQ(f.desktop, shell.desktop);
  EXPECT_EQ(f.downloads, shell.download);
  EXPECT_EQ(f.local_data, shell.local_data);
  EXPECT_EQ(f.app_local_data, shell.app_local_data);
  EXPECT_EQ(autosave_roots(f), (std::vector<stdfs::path>{"/h/.local/share/Plovencade/autosaves",
                                                         "/h/.local/share/com.plovencade.desktop/autosaves"}));
  EXPECT_EQ(stdfs::path(*shell.local_data) / kProgramFolderName, *shell.app_data);
}

}  // namespace
}  // namespace pv::files
