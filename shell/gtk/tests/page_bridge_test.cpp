#include "page_bridge.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pv/shell/page_policy.hpp"

namespace {

using namespace pv::shell;
using namespace pv::shell::gtk;

TEST(PageBridge, TheKeyIsInTheBridgesWorldOnly) {
  const auto bridge = bridge_script("feedface");
  EXPECT_NE(bridge.find(R"('{"k":"feedface",')"), std::string::npos);
  EXPECT_NE(bridge.find("messageHandlers.plovencade"), std::string::npos);
  EXPECT_NE(bridge.find("'plovencade-call'"), std::string::npos);
  EXPECT_NE(bridge.find("'plovencade-call-batched'"), std::string::npos);
  const auto api = page_api_script();
  EXPECT_EQ(api.find("feedface"), std::string::npos);
  EXPECT_EQ(api.find("messageHandlers"), std::string::npos);
  EXPECT_NE(api.find("'plovencade-call-batched'"), std::string::npos);
  for (const auto& script : {bridge, api}) EXPECT_EQ(script.find('@'), std::string::npos) << "a placeholder is left";
}

}  // namespace
