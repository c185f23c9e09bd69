#include <memory>

#include "pv/desktop/hooks.hpp"
#include "pv/dispatch/invoke_handler.hpp"
#include "pv/desktop/run.hpp"
#include "pv/shell/fatal.hpp"
#include "pv/shell/folders.hpp"
#include "pv/shell/log_plugin.hpp"

namespace pv::desktop {

namespace {

shell::LogConfig log_config(shell::ConsoleStream console) {
  shell::LogConfig config;
  config.level = shell::LogLevel::Warn;
  config.targets.push_back(shell::LogConsoleTarget{console});
  const auto& folders = shell::known_folders();
  // Without a log folder the file target cannot start; the build then fails.
  config.targets.push_back(shell::LogFolderTarget{
      folders.app_log.value_or(std::filesystem::path()), "plovencade"});
  config.max_file_size = 5'000'000;
  return config;
}

}  // namespace

void assemble(shell::Builder& builder, const AssemblyOptions& options) {
  builder.invoke_handler(dispatch::invoke_handler);
  builder.plugin(std::make_unique<shell::LogPlugin>(log_config(options.console)));
  builder.on_page_load(on_page_load_handler);
  builder.on_window_event(on_window_event_handler);
  builder.setup([flag = options.launch_mode_flag, argv = options.argv](shell::App& app) {
    return app_setup(app, flag, argv);
  });
}

std::unique_ptr<const bundle::AssetProvider> embedded_assets() { return nullptr; }

}  // namespace pv::desktop
