#pragma once
// The shared scratch folder and file helpers, and the file layer's walk modes.
#include <filesystem>

#include "pv/files/fault.hpp"
#include "pv/test_support/scratch.hpp"

namespace pv::files::test {

namespace stdfs = std::filesystem;

using test_support::exists_nofollow;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Runs the test body once with openat2 and once with the component walk.
class WalkMode {
 public:
  explicit WalkMode(bool walk) { fault::use_component_walk(walk); }
  ~WalkMode() { fault::use_component_walk(false); }
  WalkMode(const WalkMode&) = delete;
  WalkMode& operator=(const WalkMode&) = delete;
};

}  // namespace pv::files::test
