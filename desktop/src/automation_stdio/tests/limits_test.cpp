#include <gtest/gtest.h>

#include <string>

#include "pv/automation/limits.hpp"

namespace pv::automation {
namespace {

TEST(AutomationLimits, BuiltInDocumentIsCarriedWholeAndReads) {
  EXPECT_EQ(kLimitsDocument.size(), 1310u);
  EXPECT_EQ(kLimitsDocument.front(), '{');
  EXPECT_EQ(kLimitsDocument.substr(kLimitsDocument.size() - 2), "}\n");
  const AutomationLimits l = load_automation_limits();
  EXPECT_EQ(l.buildMarker, "plovencade-qa-stdio-v1");
  EXPECT_EQ(l.maxRequests, 10000u);
  EXPECT_EQ(l.maxRequestBytes, 1048576u);
  EXPECT_EQ(l.maxResponseBytes, 4194304u);
  EXPECT_EQ(l.maxQueuedRequests, 32u);
  EXPECT_EQ(l.maxPendingRequests, 1u);
}

// The project file bound the file plugin is given comes from the same document.
TEST(AutomationLimits, ProjectFileBound) {
  EXPECT_EQ(max_project_file_bytes(), 67108864u);
  struct Case {
    const char* name;
    const char* document;
    std::optional<std::uint64_t> bytes;
  };
  const Case cases[] = {
      {"plain", R"({"maxProjectFileBytes": 1024})", 1024},
      {"among others", R"({"a": [1], "maxProjectFileBytes": 7, "b": {}})", 7},
      {"missing", R"({"maxRequests": 1})", std::nullopt},
      {"zero", R"({"maxProjectFileBytes": 0})", std::nullopt},
      {"negative", R"({"maxProjectFileBytes": -1})", std::nullopt},
      {"a fraction", R"({"maxProjectFileBytes": 1.5})", std::nullopt},
      {"text", R"({"maxProjectFileBytes": "64"})", std::nullopt},
      {"not an object", "[]", std::nullopt},
      {"not JSON", "{", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(read_max_project_file_bytes(c.document), c.bytes) << c.name;
}

}  // namespace
}  // namespace pv::automation
