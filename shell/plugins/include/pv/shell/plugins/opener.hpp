#pragma once
// The opener plugin: URLs and paths go to the system's handler (xdg-open), started
// directly with its argument vector, never through a shell.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pv/shell/folders.hpp"
#include "pv/shell/plugin.hpp"

namespace pv::shell::plugins {

// Starts a program with `argv` (argv[0] looked up on PATH); the error text on failure.
using Launcher = std::function<std::optional<std::string>(const std::vector<std::string>& argv)>;
Launcher system_launcher();

// Commands: open_url {url} (the opener's URL scopes), open_path {path} (the command's
// path scope), reveal_item_in_dir {path} (the folder that holds an existing item).
// The page script hands qualifying link clicks to open_url.
class OpenerPlugin final : public Plugin {
 public:
  explicit OpenerPlugin(Launcher launcher = system_launcher(),
                        std::function<const KnownFolders&()> folders = known_folders);
  std::string_view name() const override { return "opener"; }
  bool handle(std::string_view command, CommandCall& call) override;
  std::string page_script() const override;

 private:
  Launcher launcher_;
  std::function<const KnownFolders&()> folders_;
};

}  // namespace pv::shell::plugins
