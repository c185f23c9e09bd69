#pragma once
// Permission machinery for platform (plugin) commands: which window label may
// call which command key, and with which scope.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::shell {

struct ScopeEntry {
  std::string key;      // "path" or "url"
  std::string pattern;  // e.g. "$DOCUMENT/**" or "https://*"
};

struct CommandScope {
  std::vector<ScopeEntry> allow;
  std::vector<ScopeEntry> deny;
};

struct AllowedCommand {
  std::string key;                    // "plugin:fs|read_text_file"
  std::vector<std::string> windows;   // label patterns, '*' matches any run of characters
  std::vector<std::string> webviews;  // label patterns
  bool local = true;                  // granted to pages of the program's own origin only
  std::optional<std::uint32_t> scope_id;
};

struct AccessAuthority {
  std::vector<std::string> manifests;
  std::vector<AllowedCommand> allowed;  // ascending byte order of key
  std::vector<std::string> denied;
  std::map<std::uint32_t, CommandScope> command_scopes;
  std::map<std::string, CommandScope> global_scopes;  // by plugin name
};

bool label_pattern_matches(std::string_view pattern, std::string_view label);

// The row granting `key` to `window_label` for a page whose origin is local, or null.
const AllowedCommand* find_allowed_command(const AccessAuthority& authority, std::string_view key,
                                           std::string_view window_label, bool local_origin);

}  // namespace pv::shell
