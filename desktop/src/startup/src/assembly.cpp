#include <memory>

#include "pv/assets/assets.hpp"
#include "pv/automation/automation.hpp"
#include "pv/desktop/hooks.hpp"
#include "pv/dispatch/invoke_handler.hpp"
#include "pv/desktop/run.hpp"
#include "pv/shell/fatal.hpp"
#include "pv/shell/folders.hpp"
#include "pv/shell/log_plugin.hpp"
#include "pv/shell/plugins/dialog.hpp"
#include "pv/shell/plugins/fs.hpp"
#include "pv/shell/plugins/opener.hpp"
#include "pv/shell/plugins/process.hpp"
#include "pv/shell/plugins/updater.hpp"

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

shell::plugins::UpdaterSettings updater_settings() {
  const auto config = bundle::build_configuration();
  const auto& updater = config.plugins.at("updater");
  shell::plugins::UpdaterSettings settings;
  for (const auto& endpoint : updater.at("endpoints")) settings.endpoints.push_back(endpoint);
  settings.pubkey = updater.at("pubkey");
  settings.current_version = config.identity.version;
  return settings;
}

class EmbeddedAssetProvider final : public bundle::AssetProvider {
 public:
  explicit EmbeddedAssetProvider(const assets::AssetBundle& bundle) : source_(bundle) {}
  shell::SchemeResponse answer(const shell::SchemeRequest& request,
                               std::string_view content_security_policy) const override {
    return source_.answer(request, content_security_policy);
  }

 private:
  assets::AssetSource source_;
};

}  // namespace

void assemble(shell::AppBuilder& builder, const AssemblyOptions& options) {
  auto automation_state = automation::create_automation_state(options.launch_mode_flag);
  builder.state().manage(automation_state);
  // The page's reads of project files and their copies are bounded as the page bounds them.
  auto fs = std::make_unique<shell::plugins::FsPlugin>(shell::known_folders, automation::max_project_file_bytes());
  // The commands' context, built once: the file plugin's scope, the known folders and the
  // automation state.
  builder.invoke_handler(dispatch::invoke_handler_with(std::make_shared<const dispatch::CommandContext>(
      dispatch::CommandContext{fs->scope(), shell::known_folders, std::move(automation_state)})));
  auto dialogs = options.dialogs ? options.dialogs
                                 : std::make_shared<shell::plugins::ScriptedDialogProvider>();
  builder.plugin(std::make_unique<shell::plugins::DialogPlugin>(std::move(dialogs)));
  builder.plugin(std::move(fs));
  builder.plugin(std::make_unique<shell::plugins::ProcessPlugin>());
  builder.plugin(std::make_unique<shell::plugins::OpenerPlugin>());
  builder.plugin(std::make_unique<shell::plugins::UpdaterPlugin>(updater_settings()));
  builder.plugin(std::make_unique<shell::LogPlugin>(log_config(options.console)));
  builder.on_page_load(on_page_load_handler);
  builder.on_window_event(on_window_event_handler);
  builder.setup([flag = options.launch_mode_flag, argv = options.argv](shell::App& app) {
    return app_setup(app, flag, argv);
  });
}

std::unique_ptr<const bundle::AssetProvider> embedded_assets() {
  return std::make_unique<EmbeddedAssetProvider>(assets::embedded_asset_bundle());
}

}  // namespace pv::desktop
