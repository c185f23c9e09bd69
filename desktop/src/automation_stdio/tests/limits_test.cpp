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

}  // namespace
}  // namespace pv::automation
