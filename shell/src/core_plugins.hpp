#pragma once
// The shell's own command sets (window, webview, event, path), registered ahead
// of the program's plugins and reached through the same permission check.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/shell/plugin.hpp"

namespace pv::shell {

class App;

std::vector<std::unique_ptr<Plugin>> make_core_plugins();

// An event of the shell's own to the listeners of one webview.
void emit_shell_event(App& app, const std::string& webview_label, const std::string& event,
                      const nlohmann::json& payload);

// Whether the page of that webview listens for the event.
bool shell_event_heard(const App& app, const std::string& webview_label, const std::string& event);

}  // namespace pv::shell
