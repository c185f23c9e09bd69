#include "pv/shell/capabilities.hpp"

#include <algorithm>

namespace pv::shell {

bool label_pattern_matches(std::string_view pattern, std::string_view label) {
  // Glob with '*' only: greedy match with backtracking to the last star.
  std::size_t p = 0, l = 0, star = std::string_view::npos, mark = 0;
  while (l < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = l;
    } else if (p < pattern.size() && pattern[p] == label[l]) {
      ++p;
      ++l;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      l = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

const AllowedCommand* find_allowed_command(const AccessAuthority& authority, std::string_view key,
                                           std::string_view window_label, bool local_origin) {
  if (std::find(authority.denied.begin(), authority.denied.end(), key) != authority.denied.end())
    return nullptr;
  auto it = std::lower_bound(authority.allowed.begin(), authority.allowed.end(), key,
                             [](const AllowedCommand& row, std::string_view k) { return row.key < k; });
  if (it == authority.allowed.end() || it->key != key) return nullptr;
  if (it->local && !local_origin) return nullptr;
  for (const auto& pattern : it->windows)
    if (label_pattern_matches(pattern, window_label)) return &*it;
  return nullptr;
}

}  // namespace pv::shell
