/*
 * Holds the permission grants of the program's windows as constant data and flattens them into one
 * access table. Resolution walks the capabilities in identifier order, turns each granted
 * permission into command keys through the permission table, and merges what several capabilities
 * say about the same key into one row. A grant's own patterns are stored as a numbered command
 * scope that the row refers to, while patterns belonging to a permission set go to a per-plugin
 * global scope. Scope numbers therefore depend on capability names and grant order, so renaming a
 * capability or moving a grant can renumber them.
 */
#include "pv/bundle/capabilities.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace pv::bundle {
namespace {

using shell::ScopeEntry;

// Every pattern gets the entry key "path"; the opener's URL patterns use the key "url" and are
// written out in global_scope_of instead.
std::vector<ScopeEntry> paths(std::initializer_list<const char*> patterns) {
  std::vector<ScopeEntry> out;
  for (const char* p : patterns) out.push_back({"path", p});
  return out;
}

// Documents, Desktop, Downloads, the data folder itself and below it, the resources.
std::vector<ScopeEntry> six_folders() {
  // The data folder appears twice because one pattern names the folder and the other what lies
  // below it; creating the folder or checking that it exists needs the first.
  return paths({"$DOCUMENT/**", "$DESKTOP/**", "$DOWNLOAD/**", "$LOCALDATA/Plovencade",
                "$LOCALDATA/Plovencade/**", "$RESOURCE/**"});
}

// Where detail libraries may be listed and their drawings sized.
std::vector<ScopeEntry> four_folders() {
  // Differs from six_folders by leaving out the data folder's own entry and the installed
  // resources.
  return paths({"$DOCUMENT/**", "$DESKTOP/**", "$DOWNLOAD/**", "$LOCALDATA/Plovencade/**"});
}

// Joins the parts into the form the rows are looked up by: "fs" and "open" give "plugin:fs|open".
std::string key(std::string_view plugin, std::string_view command) {
  std::string k = "plugin:";
  k.append(plugin).append("|").append(command);
  return k;
}

// The plugin name used in the keys, which can differ from the permission's prefix:
// "core:window:allow-close" has the plugin "window", so its key is "plugin:window|close".
struct PermissionSet {
  const char* plugin;
  std::vector<const char*> commands;
};

// Lookup is by the exact identifier. One permission may open several commands:
// "fs:allow-write-file" covers open, write and write_file, and since a scope belongs to the grant,
// those three rows share one scope number. A permission missing here resolves to no commands at
// all.
const std::map<std::string, PermissionSet>& permission_sets() {
  static const std::map<std::string, PermissionSet> sets = {
      {"dialog:allow-open", {"dialog", {"open"}}},
      {"dialog:allow-save", {"dialog", {"save"}}},
      {"fs:allow-read-text-file", {"fs", {"read_text_file"}}},
      {"fs:allow-write-text-file", {"fs", {"write_text_file"}}},
      {"fs:allow-write-file", {"fs", {"open", "write", "write_file"}}},
      {"fs:allow-mkdir", {"fs", {"mkdir"}}},
      {"fs:allow-exists", {"fs", {"exists"}}},
      {"fs:allow-remove", {"fs", {"remove"}}},
      {"fs:allow-read-dir", {"fs", {"read_dir"}}},
      {"fs:allow-stat", {"fs", {"stat"}}},
      {"core:event:default", {"event", {"emit", "emit_to", "listen", "unlisten"}}},
      {"core:path:allow-resolve-directory", {"path", {"resolve_directory"}}},
      {"core:path:allow-join", {"path", {"join"}}},
      {"core:window:allow-create", {"window", {"create"}}},
      {"core:window:allow-get-all-windows", {"window", {"get_all_windows"}}},
      {"core:window:allow-minimize", {"window", {"minimize"}}},
      {"core:window:allow-toggle-maximize", {"window", {"toggle_maximize"}}},
      {"core:window:allow-close", {"window", {"close"}}},
      {"core:window:allow-destroy", {"window", {"destroy"}}},
      {"core:window:allow-start-dragging", {"window", {"start_dragging"}}},
      {"core:webview:allow-create-webview-window", {"webview", {"create_webview_window"}}},
      {"updater:default", {"updater", {"check", "download", "install", "download_and_install"}}},
      {"process:default", {"process", {"exit", "restart"}}},
      {"opener:default", {"opener", {"open_url", "reveal_item_in_dir"}}},
      {"opener:allow-open-path", {"opener", {"open_path"}}},
  };
  // The table is built on the first call and lives until the program ends, so callers may hold
  // references and iterators into it.
  return sets;
}

// Plugin-wide scopes that a permission set carries with it.
std::vector<std::pair<std::string, std::vector<ScopeEntry>>> global_scope_of(const std::string& permission) {
  // These URL patterns do not become a numbered command scope. The grant of "opener:default" has
  // an empty allow list, so its rows open_url and reveal_item_in_dir carry no scope number, and
  // the patterns are found under "opener" in the global scopes.
  if (permission == "opener:default")
    return {{"opener",
             {{"url", "mailto:*"}, {"url", "tel:*"}, {"url", "http://*"}, {"url", "https://*"}}}};
  return {};
}

}  // namespace

const std::vector<Capability>& built_in_capabilities() {
  // Built once by the lambda and then shared, so the returned reference stays valid. The list
  // order matches the identifiers in the security settings; resolve_capabilities sorts its own
  // pointers and leaves this order alone.
  static const std::vector<Capability> capabilities = [] {
    std::vector<Capability> list;
    // Listed first but resolved last, because "main-capability" sorts after the other three
    // identifiers. Its five scoped file grants take the numbers 5 to 9 in the order written here;
    // a grant with {} takes no number.
    list.push_back(Capability{
        "main-capability",
        "Shared by every window. Each file-system permission carries its own scope; there is no "
        "scope common to all file commands, because it would widen the narrow grants of the other "
        "capabilities to every file command a window holds. Reading, writing, creating folders and "
        "checking existence reach Documents, Desktop and Downloads (a recent project is read and "
        "saved again at its stored path in a later run, without a dialog grant), the data folder "
        "$LOCALDATA/Plovencade (settings.json, recent_projects.json, client-data/, autosaves/, "
        "projects/, details/ and databases/; the single folder the uninstaller removes; projects "
        "recovered from an older build's browser storage are saved under Documents in "
        "Plovencade/Recovered Projects/, which the uninstaller does not reach) and the installed "
        "resources. Deleting, listing folders and reading file sizes are held only by the windows "
        "that need them. Every window may resolve the standard folders (the data folder where Save "
        "As starts and where an exported crash log falls back to, Documents, the log folder); "
        "joining paths and opening the log folder are for the main window alone. Old autosaves are "
        "deleted and backup copies made by native commands (prune_autosaves, backup_project_file), "
        "so no window needs a delete grant outside the data folder. Files picked in a dialog (.pvd, "
        ".pdf, .dxf, .structprofile) and the project named on the command line join the file "
        "plugin's run-time scope for the rest of the run, and that scope applies to every file "
        "command a window holds. No grant covers the user's whole home folder, so that pages cannot "
        "reach secure-shell keys, browser profiles or shell start-up files.",
        {"main", "calc", "calc-*", "telvorin", "calc-studio"},
        {},
        {{"dialog:allow-open", {}},
         {"dialog:allow-save", {}},
         {"fs:allow-read-text-file", six_folders()},
         {"fs:allow-write-text-file", six_folders()},
         {"fs:allow-write-file", six_folders()},
         {"fs:allow-mkdir", six_folders()},
         {"fs:allow-exists", six_folders()},
         {"core:event:default", {}},
         {"core:path:allow-resolve-directory", {}},
         {"core:window:allow-create", {}},
         {"core:window:allow-get-all-windows", {}},
         {"core:window:allow-minimize", {}},
         {"core:window:allow-toggle-maximize", {}},
         {"core:window:allow-close", {}},
         {"core:window:allow-destroy", {}},
         {"core:window:allow-start-dragging", {}},
         {"core:webview:allow-create-webview-window", {}},
         {"updater:default", {}},
         {"process:default", {}},
         {"opener:default", {}}},
        true});
    // Sorts first, so its single grant gets scope 1. Adding a window here lets that window delete
    // in the data folder; the five patterns of the main capability do not bring this right with
    // them.
    list.push_back(Capability{
        "app-data-removal",
        "Deleting files. Deleting is limited to the data folder and held by the two windows that "
        "delete there: the main window (detail library entries in User Preferences, user database "
        "overrides in the Libraries dialog) and the calculation workbench (the staged files of a "
        "detail created from a calculation). Files and folders picked in a dialog during the run "
        "are in the run-time scope and can be removed from these two windows as well; the same "
        "holds for the project named on the command line.",
        {"main", "calc-studio"},
        {},
        {{"fs:allow-remove", paths({"$LOCALDATA/Plovencade/**"})}},
        true});
    // Listing and sizing use equal pattern lists but are separate grants, so they get separate
    // scopes, 2 and 3. Joining paths has no patterns and uses up no number.
    list.push_back(Capability{
        "detail-folder-access",
        "Listing a detail library folder and reading each drawing's size before it is read, with "
        "the path joining those reads use; held by the main window, where detail folders are "
        "imported, reloaded and saved back. A folder chosen in the folder picker is granted for the "
        "run through the run-time scope; these scopes let a library kept in Documents, Desktop, "
        "Downloads or the data folder open again after a restart without being chosen again.",
        {"main"},
        {},
        {{"fs:allow-read-dir", four_folders()},
         {"fs:allow-stat", four_folders()},
         {"core:path:allow-join", {}}},
        true});
    // Scope 4, a single pattern without a wildcard.
    list.push_back(Capability{
        "log-folder-access",
        "Opening the log folder in the file browser from the About dialog's Open Log Folder entry; "
        "held by the main window, where the About dialog opens, and limited to that one folder.",
        {"main"},
        {},
        {{"opener:allow-open-path", paths({"$APPLOG"})}},
        true});
    return list;
  }();
  return capabilities;
}

// An unknown permission yields an empty list rather than an error, so a misspelt grant would drop
// out of the table silently; a test checks each built-in grant for this.
std::vector<std::string> permission_commands(const std::string& permission) {
  std::vector<std::string> keys;
  auto it = permission_sets().find(permission);
  if (it == permission_sets().end()) return keys;
  for (const char* command : it->second.commands) keys.push_back(key(it->second.plugin, command));
  return keys;
}

shell::AccessAuthority resolve_capabilities(const std::vector<Capability>& capabilities) {
  shell::AccessAuthority authority;
  // Names the known plugins, whether or not a command of theirs is granted: "log" is listed
  // although no row allows a log command.
  authority.manifests = {"core",          "core:app",  "core:event", "core:image", "core:menu",
                         "core:path",     "core:resources", "core:tray", "core:webview",
                         "core:window",   "dialog",    "fs",         "log",        "opener",
                         "process",       "updater"};

  // Sorting pointers avoids copying the capabilities and keeps the caller's order. They point into
  // the argument, which outlives this function. Identifiers should be unique, since std::sort
  // promises no order between equal ones and the scope numbers follow from it.
  std::vector<const Capability*> ordered;
  for (const auto& c : capabilities) ordered.push_back(&c);
  std::sort(ordered.begin(), ordered.end(),
            [](const Capability* a, const Capability* b) { return a->identifier < b->identifier; });

  // The map merges grants of the same command and also supplies the ascending key order of the
  // result.
  std::map<std::string, shell::AllowedCommand> rows;
  std::uint32_t next_scope = 1;
  for (const Capability* capability : ordered) {
    for (const auto& grant : capability->permissions) {
      // Stays empty for a grant without patterns, which keeps "no scope" distinct from a scope
      // that lists nothing.
      std::optional<std::uint32_t> scope_id;
      if (!grant.allow.empty()) {
        // Numbered once per grant, before its commands are looked up, so all commands of the grant
        // refer to the same entry.
        scope_id = next_scope++;
        authority.command_scopes[*scope_id] = shell::CommandScope{grant.allow, {}};
      }
      for (const auto& command : permission_commands(grant.identifier)) {
        // Creates the row on the first grant of a command and finds it again on later ones. Among
        // the built-in capabilities no command is granted twice, so each of their rows comes from
        // one grant.
        auto& row = rows[command];
        row.key = command;
        row.local = capability->local;
        // Window patterns are united without duplicates; the linear search is enough for such
        // short lists.
        for (const auto& w : capability->windows)
          if (std::find(row.windows.begin(), row.windows.end(), w) == row.windows.end())
            row.windows.push_back(w);
        for (const auto& w : capability->webviews)
          if (std::find(row.webviews.begin(), row.webviews.end(), w) == row.webviews.end())
            row.webviews.push_back(w);
        // The first grant with patterns decides the row's scope; an earlier grant without patterns
        // leaves the place open for a later one.
        if (!row.scope_id) row.scope_id = scope_id;
      }
      for (auto& [plugin, entries] : global_scope_of(grant.identifier)) {
        // Entries are appended in the order given. Moving them is fine because global_scope_of
        // returns a fresh list that lives as long as the loop.
        auto& scope = authority.global_scopes[plugin];
        for (auto& e : entries) scope.allow.push_back(std::move(e));
      }
    }
  }
  // Patterns are sorted bytewise, giving "calc", "calc-*", "calc-studio", "main", "telvorin". Each
  // row is moved out, so the map must not be read after this loop.
  for (auto& [k, row] : rows) {
    std::sort(row.windows.begin(), row.windows.end());
    std::sort(row.webviews.begin(), row.webviews.end());
    authority.allowed.push_back(std::move(row));
  }
  return authority;
}

shell::AccessAuthority built_in_access_authority() {
  // Resolved afresh on each call; the caller owns the result.
  return resolve_capabilities(built_in_capabilities());
}

}  // namespace pv::bundle
