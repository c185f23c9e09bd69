#include "core_plugins.hpp"

namespace pv::shell {

std::vector<std::unique_ptr<Plugin>> make_core_plugins() { return {}; }

}  // namespace pv::shell
