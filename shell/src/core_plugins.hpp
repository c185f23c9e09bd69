#pragma once
// The shell's own command sets (window, webview, event, path), registered ahead
// of the program's plugins and reached through the same permission check.
#include <memory>
#include <vector>

#include "pv/shell/plugin.hpp"

namespace pv::shell {

std::vector<std::unique_ptr<Plugin>> make_core_plugins();

}  // namespace pv::shell
