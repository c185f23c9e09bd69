/*
 * Assembles the application's fixed configuration, with three values that the build may override
 * by macro. The site origin feeds both the content-security policy and the update endpoint, so
 * overriding it moves the two together.
 */
#include "pv/bundle/config.hpp"

#ifndef PV_AUTH_SERVICE_ORIGIN
#define PV_AUTH_SERVICE_ORIGIN "https://auth.plovencade.com"
#endif
#ifndef PV_MAKER_SITE_ORIGIN
// Written without a trailing slash, because the update path "/data/latest.json" is appended
// directly.
#define PV_MAKER_SITE_ORIGIN "https://plovencade.com"
#endif
#ifndef PV_UPDATER_PUBKEY
#define PV_UPDATER_PUBKEY ""
#endif

namespace pv::bundle {

std::string content_security_policy() {
  // The command channel's origin in the HTTP form the webview gives the "ipc" scheme.
  const std::string connect = std::string("'self' ipc: http://ipc.localhost ") +
                              PV_AUTH_SERVICE_ORIGIN + " " + PV_MAKER_SITE_ORIGIN;
  // The policy is a single line; each directive's literal must keep its "; " or it runs into the
  // next one.
  return "default-src 'self'; "
         "script-src 'self' 'wasm-unsafe-eval' blob:; "
         "style-src 'self' 'unsafe-inline'; "
         "img-src 'self' blob: data:; "
         "font-src 'self' data:; "
         "connect-src " + connect + "; "
         "worker-src 'self' blob:";
}

ApplicationConfiguration build_configuration() {
  ApplicationConfiguration config;
  config.identity = {"Plovencade", "0.3.21", "com.plovencade.desktop"};

  shell::WindowConfig main;
  // All four capabilities name this exact label; renaming it here alone would cost the window its
  // commands.
  main.label = "main";
  main.url = "index.html";
  main.title = "Plovencade";
  main.width = 1280;
  main.height = 800;
  main.min_width = 900;
  main.min_height = 600;
  main.maximized = true;
  main.decorations = false;
  main.create_at_start = true;
  config.windows.push_back(main);

  config.security.content_security_policy = content_security_policy();
  config.security.freeze_prototype = false;
  config.security.isolation = false;
  // Must repeat the identifiers of built_in_capabilities, in the same order.
  config.security.capabilities = {"main-capability", "app-data-removal", "detail-folder-access",
                                  "log-folder-access"};
  config.security.asset_protocol = false;

  config.build.frontend_dist = "../dist";
  config.build.dev_url = "http://127.0.0.1:5173/";

  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  config.bundle.license_file = "../legal/EULA.txt";

  nlohmann::ordered_json updater;
  updater["endpoints"] = nlohmann::ordered_json::array({std::string(PV_MAKER_SITE_ORIGIN) +
                                                        "/data/latest.json"});
  updater["pubkey"] = PV_UPDATER_PUBKEY;
  // The double braces make a JSON object with one member; single braces would make an array of two
  // strings.
  updater["windows"] = {{"installMode", "passive"}};
  config.plugins["updater"] = std::move(updater);
  return config;
}

}  // namespace pv::bundle
