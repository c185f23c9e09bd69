#include <gtest/gtest.h>

#include "pv/bundle/config.hpp"
#include "pv/bundle/context.hpp"

namespace {

using namespace pv::bundle;

TEST(Configuration, MainWindowAndIdentity) {
  const auto config = build_configuration();
  EXPECT_EQ(config.identity.product_name, "Plovencade");
  EXPECT_EQ(config.identity.version, "0.3.21");
  EXPECT_EQ(config.identity.identifier, "com.plovencade.desktop");
  ASSERT_EQ(config.windows.size(), 1u);
  const auto& main = config.windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.title, "Plovencade");
  EXPECT_EQ(main.width, 1280);
  EXPECT_EQ(main.height, 800);
  EXPECT_EQ(main.min_width, 900);
  EXPECT_EQ(main.min_height, 600);
  EXPECT_TRUE(main.maximized);
  EXPECT_FALSE(main.decorations);
  EXPECT_EQ(config.security.capabilities,
            (std::vector<std::string>{"main-capability", "app-data-removal",
                                      "detail-folder-access", "log-folder-access"}));
}

TEST(Configuration, PolicyHasSevenDirectivesInOrder) {
  const auto csp = content_security_policy();
  EXPECT_EQ(csp.rfind("default-src 'self'; script-src 'self' 'wasm-unsafe-eval' blob:; "
                      "style-src 'self' 'unsafe-inline'; img-src 'self' blob: data:; "
                      "font-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost https://",
                      0),
            0u)
      << csp;
  EXPECT_TRUE(csp.ends_with("; worker-src 'self' blob:")) << csp;
  EXPECT_EQ(std::count(csp.begin(), csp.end(), ';'), 6);
}

TEST(Configuration, UpdaterSettingsHaveExactlyThreeKeys) {
  const auto config = build_configuration();
  ASSERT_EQ(config.plugins.size(), 1u);
  const auto& updater = config.plugins.at("updater");
  std::vector<std::string> keys;
  for (const auto& [key, value] : updater.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"endpoints", "pubkey", "windows"}));
  ASSERT_EQ(updater["endpoints"].size(), 1u);
  const std::string endpoint = updater["endpoints"][0];
  EXPECT_EQ(endpoint.rfind("https://", 0), 0u);
  EXPECT_TRUE(endpoint.ends_with("/data/latest.json"));
  EXPECT_EQ(updater["pubkey"].get<std::string>().size(), 152u);
  EXPECT_EQ(updater["windows"], nlohmann::ordered_json({{"installMode", "passive"}}));
}

TEST(Context, PackageInformationAndIcon) {
  auto context = generated_context(nullptr);
  const auto& info = context->package_info;
  EXPECT_EQ(info.name, "Plovencade");
  EXPECT_EQ(info.version.major, 0u);
  EXPECT_EQ(info.version.minor, 3u);
  EXPECT_EQ(info.version.patch, 21u);
  EXPECT_TRUE(info.version.pre_release.empty());
  EXPECT_TRUE(info.version.build_metadata.empty());
  EXPECT_EQ(info.authors, "Plovencade");
  EXPECT_EQ(info.crate_name, "app");
  EXPECT_EQ(info.description.size(), 89u);
  EXPECT_EQ(info.description,
            "Plovencade \xE2\x80\x94 structural-engineering CAD with built-in NDS/AISC/ACI/TMS capacity engines");
  EXPECT_EQ(context->configuration.build.dev_url, "http://127.0.0.1:5173/");
  EXPECT_EQ(context->configuration.build.frontend_dist, "../dist");
  EXPECT_EQ(context->configuration.bundle.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                      "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_EQ(context->configuration.bundle.license_file, "../legal/EULA.txt");
  EXPECT_EQ(context->default_window_icon.width, 32u);
  EXPECT_EQ(context->default_window_icon.height, 32u);
  EXPECT_NE(context->default_window_icon.rgba, nullptr);
  EXPECT_TRUE(context->authority.denied.empty());
  EXPECT_EQ(context->authority.global_scopes.size(), 1u);
  EXPECT_EQ(context->authority.global_scopes.count("opener"), 1u);
  EXPECT_EQ(context->authority.allowed.size(), 35u);
}

TEST(SemanticVersion, ParsesStrictly) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {{"0.3.21", true},   {"1.0.0-rc.1+b5", true}, {"01.2.3", false},
                        {"1.2", false},     {"1.2.3.4", false},      {"1.2.x", false},
                        {"1.2.3-", false},  {"", false}};
  for (const auto& c : cases) {
    SemanticVersion v;
    EXPECT_EQ(parse_semantic_version(c.text, v), c.ok) << c.text;
  }
}

}  // namespace
