#include "pv/bundle/context.hpp"

#include <charconv>

#include "pv/bundle/capabilities.hpp"
#include <stdexcept>

namespace pv::bundle {
namespace {

bool parse_number(std::string_view text, std::uint64_t& out) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto dot = text.find('.', start);
    auto part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) return false;
    for (char c : part)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'))
        return false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return true;
}

}  // namespace

bool parse_semantic_version(std::string_view text, SemanticVersion& out) {
  SemanticVersion v;
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    v.build_metadata = std::string(text.substr(plus + 1));
    if (!valid_identifiers(v.build_metadata)) return false;
    text = text.substr(0, plus);
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(text.substr(dash + 1));
    if (!valid_identifiers(v.pre_release)) return false;
    text = text.substr(0, dash);
  }
  auto d1 = text.find('.');
  if (d1 == std::string_view::npos) return false;
  auto d2 = text.find('.', d1 + 1);
  if (d2 == std::string_view::npos) return false;
  if (!parse_number(text.substr(0, d1), v.major) ||
      !parse_number(text.substr(d1 + 1, d2 - d1 - 1), v.minor) ||
      !parse_number(text.substr(d2 + 1), v.patch))
    return false;
  out = std::move(v);
  return true;
}

std::unique_ptr<ApplicationContext> generated_context(std::unique_ptr<const AssetProvider> assets) {
  auto context = std::make_unique<ApplicationContext>();
  context->configuration = build_configuration();
  context->assets = std::move(assets);
  context->package_info.name = context->configuration.identity.product_name;
  if (!parse_semantic_version(context->configuration.identity.version,
                              context->package_info.version))
    throw std::runtime_error("the built-in version is not a semantic version");
  if (context->configuration.build.dev_url.rfind("http://", 0) != 0)
    throw std::runtime_error("the built-in development URL does not parse");
  context->package_info.authors = "Plovencade";
  context->package_info.description =
      "Plovencade \u2014 structural-engineering CAD with built-in NDS/AISC/ACI/TMS capacity engines";
  context->package_info.crate_name = "app";
  context->default_window_icon = default_window_icon();
  context->authority = built_in_access_authority();
  return context;
}

shell::ShellContext to_shell_context(ApplicationContext& context) {
  shell::ShellContext shell;
  shell.identifier = context.configuration.identity.identifier;
  shell.product_name = context.configuration.identity.product_name;
  shell.windows = context.configuration.windows;
  shell.authority = context.authority;
  shell.icon = context.default_window_icon;
  if (context.assets) {
    // The handler keeps the provider alive for as long as the shell can call it.
    std::shared_ptr<const AssetProvider> assets = context.assets;
    std::string csp = context.configuration.security.content_security_policy;
    shell.asset_handler = [assets, csp](const shell::SchemeRequest& request) {
      return assets->answer(request, csp);
    };
  }
  return shell;
}

}  // namespace pv::bundle
