#include "pv/shell/plugins/opener.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "plugin_args.hpp"
#include "pv/shell/capabilities.hpp"
#include "pv/shell/plugins/fs.hpp"

extern char** environ;

namespace pv::shell::plugins {
namespace {

bool url_matches(const CommandScope* scope, const std::string& url, bool deny) {
  if (!scope) return false;
  for (const auto& e : deny ? scope->deny : scope->allow)
    if (e.key == "url" && label_pattern_matches(e.pattern, url)) return true;
  return false;
}

bool has_control_characters(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

Launcher system_launcher() {
  return [](const std::vector<std::string>& argv) -> std::optional<std::string> {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return "could not start " + argv[0] + ": " + std::strerror(err);
    // Reap the handler when it ends; it usually hands over to a long-lived program at once.
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return std::nullopt;
  };
}

namespace {
// The url of open_url, the path of the other two.
struct OpenArgs {
  std::string target;
  std::optional<std::string> with;
};
constexpr std::array kUrlArgs = {pv::value::field<&OpenArgs::target>("url"),
                                 pv::value::optional<&OpenArgs::with>("with")};
constexpr std::array kPathArgs = {pv::value::field<&OpenArgs::target>("path"),
                                  pv::value::optional<&OpenArgs::with>("with")};
}  // namespace

OpenerPlugin::OpenerPlugin(Launcher launcher, std::function<const KnownFolders&()> folders)
    : launcher_(std::move(launcher)), folders_(std::move(folders)) {}

bool OpenerPlugin::handle(std::string_view command, CommandCall& call) {
  if (command != "open_url" && command != "open_path" && command != "reveal_item_in_dir") return false;
  auto args = detail::read_args(call, command, command == "open_url" ? kUrlArgs : kPathArgs);
  if (!args) {
    detail::refuse(call, args.error());
    return true;
  }
  const std::string& target = args->target;
  // A page never chooses which program runs.
  if (args->with) {
    call.responder->reject("opening with a chosen program is not supported");
    return true;
  }
  if (has_control_characters(target) || target.empty() || target[0] == '-') {
    call.responder->reject("not allowed to open " + target);
    return true;
  }

  std::string argument;
  if (command == "open_url") {
    const auto* scopes = &call.scopes;
    const bool denied = url_matches(scopes->command, target, true) || url_matches(scopes->global, target, true);
    const bool allowed = url_matches(scopes->command, target, false) || url_matches(scopes->global, target, false);
    if (denied || !allowed) {
      call.responder->reject("not allowed to open url " + target);
      return true;
    }
    argument = target;
  } else {
    const auto canonical = canonical_for_scope(target);
    std::error_code ec;
    if (!canonical || !stdfs::exists(*canonical, ec)) {
      call.responder->reject("not allowed to open path " + target);
      return true;
    }
    if (command == "open_path") {
      bool allowed = false, denied = false;
      auto matches = [&](const std::vector<ScopeEntry>& entries) {
        for (const auto& e : entries) {
          if (e.key != "path") continue;
          auto resolved = resolve_path_pattern(e.pattern, folders_());
          if (resolved && (resolved->recursive ? lies_below(*canonical, resolved->base)
                                               : *canonical == resolved->base))
            return true;
        }
        return false;
      };
      for (const auto* scope : {call.scopes.command, call.scopes.global}) {
        if (!scope) continue;
        allowed = allowed || matches(scope->allow);
        denied = denied || matches(scope->deny);
      }
      if (denied || !allowed) {
        call.responder->reject("not allowed to open path " + target);
        return true;
      }
      argument = canonical->string();
    } else {
      argument = canonical->parent_path().string();
    }
  }
  if (auto failed = launcher_({"xdg-open", argument}))
    call.responder->reject(*failed);
  else
    call.responder->resolve_json("null");
  return true;
}

std::string OpenerPlugin::page_script() const {
  // Outside links (a new-window target, or Ctrl/Shift held) go to the system's handler;
  // every other click stays with the page.
  return R"JS((function () {
  var schemes = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", function (e) {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    var a = e.target && e.target.closest ? e.target.closest("a") : null;
    if (!a || !a.href) return;
    if (!(a.target === "_blank" || e.ctrlKey || e.shiftKey)) return;
    var url;
    try { url = new URL(a.href, window.location.href); } catch (err) { return; }
    if (schemes.indexOf(url.protocol) < 0) return;
    e.preventDefault();
    window.__PLOVENCADE__.invoke("plugin:opener|open_url", { url: url.href }).catch(function () {});
  });
})();)JS";
}

}  // namespace pv::shell::plugins
