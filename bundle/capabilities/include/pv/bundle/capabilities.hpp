#pragma once
// The windows' permission capabilities as data, and their resolution into the
// table the shell checks every platform command against.
#include <string>
#include <vector>

#include "pv/shell/capabilities.hpp"

namespace pv::bundle {

struct PermissionGrant {
  std::string identifier;                // "fs:allow-read-text-file", "core:window:allow-close"
  std::vector<shell::ScopeEntry> allow;  // empty: the grant carries no scope
};

struct Capability {
  std::string identifier;
  std::string description;
  std::vector<std::string> windows;   // label patterns
  std::vector<std::string> webviews;  // label patterns
  std::vector<PermissionGrant> permissions;
  bool local = true;
};

// The four capabilities in configuration order.
const std::vector<Capability>& built_in_capabilities();

// The command keys ("plugin:fs|open", ...) a permission allows; empty when unknown.
std::vector<std::string> permission_commands(const std::string& permission);

// Resolves capabilities into rows (ascending key, window patterns ascending), command
// scopes numbered from 1 in resolution order, and the plugin-wide global scopes.
shell::AccessAuthority resolve_capabilities(const std::vector<Capability>& capabilities);

// resolve_capabilities(built_in_capabilities()).
shell::AccessAuthority built_in_access_authority();

}  // namespace pv::bundle
