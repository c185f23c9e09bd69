#pragma once
// The application context the shell is built from.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pv/bundle/config.hpp"
#include "pv/shell/app.hpp"

namespace pv::bundle {

// Serves the embedded front-end assets.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;
  virtual shell::SchemeResponse answer(const shell::SchemeRequest& request,
                                       std::string_view content_security_policy) const = 0;
};

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;
  std::string build_metadata;
};

// Strict MAJOR.MINOR.PATCH[-pre][+build]; false when the text is not one.
bool parse_semantic_version(std::string_view text, SemanticVersion& out);

struct PackageInformation {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view crate_name;
};

struct ApplicationContext {
  ApplicationConfiguration configuration;
  std::shared_ptr<const AssetProvider> assets;  // shared with the shell's asset handler
  shell::IconImage default_window_icon;
  PackageInformation package_info;
  shell::AccessAuthority authority;
};

shell::IconImage default_window_icon();

// Builds the context around the given asset provider. Throws only on a broken
// constant (a version or URL that does not parse); the caller treats that as fatal.
std::unique_ptr<ApplicationContext> generated_context(std::unique_ptr<const AssetProvider> assets);

// What the shell takes of the context.
shell::ShellContext to_shell_context(ApplicationContext& context);

}  // namespace pv::bundle
