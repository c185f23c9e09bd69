#pragma once
// A home folder of the test's own as the program finds one: ~/.config/user-dirs.dirs
// naming ~/Documents, and that folder made.
#include <filesystem>

#include "pv/test_support/scratch.hpp"

namespace pv::test_support {

// Makes `home` with its configuration and Documents folders; returns it.
inline std::filesystem::path make_home(const std::filesystem::path& home) {
  std::filesystem::create_directories(home / ".config");
  std::filesystem::create_directories(home / "Documents");
  write_file(home / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  return home;
}

}  // namespace pv::test_support
