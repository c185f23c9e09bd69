/*
 * Pins down the access table that the built-in capabilities resolve to. One test compares each row
 * with a written-out list, another the patterns behind each scope number, and a third asks the
 * shell's own lookup which windows reach which commands. The last guards the table of permission
 * names, because an unknown name would otherwise vanish without an error. A deliberate change to
 * the grants usually means updating the rows, the scope numbers and the counts together.
 */
#include "pv/bundle/capabilities.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pv::bundle {
namespace {

// In sorted order, as the resolved rows have it, not in the order the capability lists its
// windows.
const std::vector<std::string> kFive = {"calc", "calc-*", "calc-studio", "main", "telvorin"};
// Scope patterns are not sorted during resolution, so these lists must keep the order in which the
// folders are written in the capabilities.
const std::vector<std::string> kS6 = {"$DOCUMENT/**", "$DESKTOP/**", "$DOWNLOAD/**",
                                      "$LOCALDATA/Plovencade", "$LOCALDATA/Plovencade/**",
                                      "$RESOURCE/**"};
const std::vector<std::string> kS4 = {"$DOCUMENT/**", "$DESKTOP/**", "$DOWNLOAD/**",
                                      "$LOCALDATA/Plovencade/**"};

struct Row {
  std::string key;
  std::vector<std::string> windows;
  // Empty for a command that was granted without patterns.
  std::optional<std::uint32_t> scope;
};

// The scope numbers follow from the sorted capability names: app-data-removal takes 1,
// detail-folder-access 2 and 3, log-folder-access 4 and main-capability 5 to 9. A new scoped grant
// in app-data-removal would thus shift all numbers after it.
TEST(Capabilities, ResolveIntoThirtyFiveRowsInKeyOrder) {
  const std::vector<Row> expected = {
      {"plugin:dialog|open", kFive, {}},
      {"plugin:dialog|save", kFive, {}},
      {"plugin:event|emit", kFive, {}},
      {"plugin:event|emit_to", kFive, {}},
      {"plugin:event|listen", kFive, {}},
      {"plugin:event|unlisten", kFive, {}},
      {"plugin:fs|exists", kFive, 9},
      {"plugin:fs|mkdir", kFive, 8},
      {"plugin:fs|open", kFive, 7},
      {"plugin:fs|read_dir", {"main"}, 2},
      {"plugin:fs|read_text_file", kFive, 5},
      {"plugin:fs|remove", {"calc-studio", "main"}, 1},
      {"plugin:fs|stat", {"main"}, 3},
      {"plugin:fs|write", kFive, 7},
      {"plugin:fs|write_file", kFive, 7},
      {"plugin:fs|write_text_file", kFive, 6},
      {"plugin:opener|open_path", {"main"}, 4},
      {"plugin:opener|open_url", kFive, {}},
      {"plugin:opener|reveal_item_in_dir", kFive, {}},
      {"plugin:path|join", {"main"}, {}},
      {"plugin:path|resolve_directory", kFive, {}},
      {"plugin:process|exit", kFive, {}},
      {"plugin:process|restart", kFive, {}},
      {"plugin:updater|check", kFive, {}},
      {"plugin:updater|download", kFive, {}},
      {"plugin:updater|download_and_install", kFive, {}},
      {"plugin:updater|install", kFive, {}},
      {"plugin:webview|create_webview_window", kFive, {}},
      {"plugin:window|close", kFive, {}},
      {"plugin:window|create", kFive, {}},
      {"plugin:window|destroy", kFive, {}},
      {"plugin:window|get_all_windows", kFive, {}},
      {"plugin:window|minimize", kFive, {}},
      {"plugin:window|start_dragging", kFive, {}},
      {"plugin:window|toggle_maximize", kFive, {}},
  };
  const auto authority = built_in_access_authority();
  // Fatal on a mismatch, because the loop below indexes the resolved rows by the length of the
  // expected list.
  ASSERT_EQ(authority.allowed.size(), 35u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& row = authority.allowed[i];
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(row.key, expected[i].key);
    EXPECT_EQ(row.windows, expected[i].windows);
    EXPECT_TRUE(row.webviews.empty());
    EXPECT_TRUE(row.local);
    EXPECT_EQ(row.scope_id, expected[i].scope);
  }
  EXPECT_TRUE(authority.denied.empty());
}

// Returns the allow patterns in stored order and, along the way, checks that each entry has the
// expected key and that nothing is denied.
std::vector<std::string> patterns(const shell::CommandScope& scope, std::string_view key) {
  std::vector<std::string> out;
  for (const auto& e : scope.allow) {
    EXPECT_EQ(e.key, key);
    out.push_back(e.pattern);
  }
  EXPECT_TRUE(scope.deny.empty());
  return out;
}

TEST(Capabilities, NineCommandScopesAndTheOpenerGlobalScope) {
  const auto authority = built_in_access_authority();
  // Position 0 belongs to scope 1, hence the id - 1 below. The file scopes of the main capability
  // fill the last five places.
  const std::vector<std::vector<std::string>> expected = {
      {"$LOCALDATA/Plovencade/**"}, kS4, kS4, {"$APPLOG"}, kS6, kS6, kS6, kS6, kS6};
  ASSERT_EQ(authority.command_scopes.size(), 9u);
  for (std::uint32_t id = 1; id <= 9; ++id) {
    SCOPED_TRACE(id);
    // Stops the test before at() would throw on a missing number.
    ASSERT_TRUE(authority.command_scopes.count(id));
    EXPECT_EQ(patterns(authority.command_scopes.at(id), "path"), expected[id - 1]);
  }
  ASSERT_EQ(authority.global_scopes.size(), 1u);
  ASSERT_TRUE(authority.global_scopes.count("opener"));
  EXPECT_EQ(patterns(authority.global_scopes.at("opener"), "url"),
            (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
}

TEST(Capabilities, WhichWindowsReachWhichCommands) {
  const auto authority = built_in_access_authority();
  // Counts the rows whose key the shell's lookup grants to this label as a local caller.
  auto reached = [&](const std::string& label) {
    std::size_t n = 0;
    for (const auto& row : authority.allowed)
      if (shell::find_allowed_command(authority, row.key, label, true)) ++n;
    return n;
  };
  struct Case {
    std::string label;
    std::size_t rows;
  };
  // The main capability alone gives 30 rows. "calc-studio" adds remove for 31, and "main" adds
  // remove, read_dir, stat, join and open_path for 35. "calc-7" matches through "calc-*". The
  // labels with 0 show that matching respects case and starts at the beginning of the label:
  // neither "Main" nor "xcalc-1" matches.
  const std::vector<Case> cases = {{"main", 35},    {"calc-studio", 31}, {"calc", 30},
                                   {"calc-7", 30},  {"telvorin", 30},    {"help-about", 0},
                                   {"Main", 0},     {"", 0},             {"xcalc-1", 0}};
  for (const auto& c : cases) EXPECT_EQ(reached(c.label), c.rows) << c.label;

  struct Call {
    std::string key;
    std::string label;
    bool allowed;
  };
  // Covers both ways to be refused: the row exists but not for this window, as with remove from
  // "calc-7", or there is no row for the key, as with the log command and the dialog's message and
  // confirm.
  const std::vector<Call> calls = {
      {"plugin:fs|remove", "calc-7", false},      {"plugin:fs|read_dir", "calc-7", false},
      {"plugin:fs|stat", "calc-7", false},        {"plugin:fs|read_text_file", "calc-7", true},
      {"plugin:fs|remove", "calc-studio", true},  {"plugin:fs|remove", "main", true},
      {"plugin:opener|open_path", "calc", false}, {"plugin:opener|open_path", "main", true},
      {"plugin:path|join", "telvorin", false},    {"plugin:log|log", "main", false},
      {"plugin:dialog|message", "main", false},   {"plugin:dialog|confirm", "main", false},
  };
  for (const auto& c : calls)
    EXPECT_EQ(shell::find_allowed_command(authority, c.key, c.label, true) != nullptr, c.allowed)
        << c.key << " from " << c.label;
  // Every grant is for the program's own origin only.
  EXPECT_EQ(shell::find_allowed_command(authority, "plugin:fs|exists", "main", false), nullptr);
}

TEST(Capabilities, EveryGrantNamesAKnownPermission) {
  for (const auto& capability : built_in_capabilities())
    for (const auto& grant : capability.permissions)
      EXPECT_FALSE(permission_commands(grant.identifier).empty()) << grant.identifier;
  // The counterpart: a permission absent from the table gives an empty list.
  EXPECT_TRUE(permission_commands("log:default").empty());
}

}  // namespace
}  // namespace pv::bundle
