#pragma once
// The built-in application configuration: identity, start window, security,
// build and bundle settings, plugin settings. Constants; nothing is read at run time.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/shell/window.hpp"

namespace pv::bundle {

struct Identity {
  std::string product_name;
  std::string version;
  std::string identifier;
};

struct SecuritySettings {
  std::string content_security_policy;
  bool freeze_prototype = false;
  bool isolation = false;
  std::vector<std::string> capabilities;  // identifiers, in configuration order
  bool asset_protocol = false;
};

struct BuildSettings {
  std::string frontend_dist;
  std::string dev_url;  // kept as data; never contacted
};

struct BundleSettings {
  std::vector<std::string> icons;
  std::string license_file;
};

struct ApplicationConfiguration {
  Identity identity;
  std::vector<shell::WindowConfig> windows;
  SecuritySettings security;
  BuildSettings build;
  BundleSettings bundle;
  nlohmann::ordered_json plugins;  // {"updater": {"endpoints", "pubkey", "windows"}}
};

// The content-security policy formed from the build's host settings.
std::string content_security_policy();

ApplicationConfiguration build_configuration();

}  // namespace pv::bundle
