#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "connections/format.hpp"
#include "connections/joist.hpp"
#include "connections/reconcile.hpp"
#include "connections/reconcile_dispatch.hpp"
#include "connections/supporter.hpp"
#include "engine_test_util.hpp"

namespace {

using namespace pv::model;

TEST(Helpers, ParseReactionLabel) {
  struct Case {
    const char* label;
    std::optional<std::uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"R1", 1},     {"R10", 10},  {"R01", 1},           {"R0010", 10},          {"R", std::nullopt},
      {"R0", std::nullopt},        {"R11", std::nullopt}, {"r1", std::nullopt},  {"R+1", std::nullopt},
      {"R-1", std::nullopt},       {" R1", std::nullopt}, {"R1 ", std::nullopt}, {"R1a", std::nullopt},
      {"", std::nullopt},          {"R99999999999999999999999", std::nullopt},
      {"R00000000000000000000000000000003", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_reaction_label(c.label), c.expected) << c.label;
}

TEST(Helpers, FixedDecimalsRoundHalfToEvenOnTheExactValue) {
  struct Case {
    double v;
    int digits;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {8, 2, "8.00"},     {12.5, 2, "12.50"}, {0.125, 2, "0.12"},  {0.375, 2, "0.38"}, {2.675, 2, "2.67"},
      {2.5, 0, "2"},      {3.5, 0, "4"},      {50.990195, 0, "51"}, {-0.001, 2, "-0.00"},
      {std::nan(""), 2, "NaN"}, {std::numeric_limits<double>::infinity(), 2, "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixed_decimals(c.v, c.digits), c.expected) << c.v;
  // The largest magnitudes are written in full, never cut short.
  EXPECT_EQ(fixed_decimals(1e300, 2).size(), 304u);
  EXPECT_EQ(fixed_decimals(-1.7976931348623157e308, 2).size(), 313u);
}

TEST(Helpers, SupporterLengthAndLabels) {
  EXPECT_EQ(get_supporter_length_feet({}), std::nullopt);
  EXPECT_EQ(get_supporter_length_feet({0.0, -3.0, 12.0, 20.0}), 12.0);
  EXPECT_EQ(get_supporter_length_feet({std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt, 7.0}),
            7.0);
  EXPECT_EQ(label_or(std::nullopt, "id"), "id");
  EXPECT_EQ(label_or(std::string(), "id"), "id");
  EXPECT_EQ(label_or(std::string(" "), "id"), " ");
  EXPECT_EQ(label_or(std::string("T"), "id"), "T");
}

TEST(Helpers, ProjectionWithoutUsableLength) {
  EXPECT_FALSE(project_point_onto_segment(1, 1, Segment{2, 2, 2, 2}));
  // The squared length overflows: no projection rather than a NaN ratio.
  EXPECT_FALSE(project_point_onto_segment(1e300, 0, Segment{0, 0, 1e200, 1e200}));
  const auto p = project_point_onto_segment(5, 3, Segment{0, 0, 10, 0});
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->ratio, 0.5);
  EXPECT_EQ(p->distance, 3.0);
}

TEST(Helpers, ReactionCountIn64Bits) {
  JoistGeom g;
  g.numSpans = std::numeric_limits<std::uint32_t>::max();
  EXPECT_EQ(reaction_count(g), std::uint64_t{4294967296});
  g.numSpans = 0;
  EXPECT_EQ(reaction_count(g), 2u);
  g.supports = {JoistSupport{0}, JoistSupport{5}, JoistSupport{9}};
  EXPECT_EQ(reaction_count(g), 3u);
}

TEST(Helpers, ShortenLineEndpoint) {
  const Segment supporter{0, 0, 64, 0};
  const auto p = compute_shorten_line_endpoint_patch_on_axis(Segment{16, 0, 96, 0}, "w", "walls", supporter, "R2", 1.5);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->x, 64.0);
  EXPECT_TRUE(p->secondEnd);
  // R1 moving towards the start: the member's first end is pulled back onto the supporter's start.
  const auto q = compute_shorten_line_endpoint_patch_on_axis(Segment{-20, 0, 40, 0}, "w", "walls", supporter, "R1", -0.3);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->x, 0.0);
  EXPECT_FALSE(q->secondEnd);
  EXPECT_FALSE(compute_shorten_line_endpoint_patch_on_axis(Segment{5, 5, 5, 5}, "w", "walls", supporter, "R1", -1));
  EXPECT_FALSE(compute_shorten_line_endpoint_patch_on_axis(Segment{0, 0, 64, 0}, "w", "walls", supporter, "R2", 1.5))
      << "already at the target";
  EXPECT_FALSE(compute_shorten_line_endpoint_patch_on_axis(Segment{0, 0, 1e200, 1e200}, "w", "walls", supporter, "R2",
                                                           1.5))
      << "squared length overflows";
}

TEST(Helpers, NonFiniteSquaredLengthIsNoChangeEndToEnd) {
  const auto input = nlohmann::json::parse(R"j({"recordId":"c","reaction":"R2","supportingId":"b","supportedId":"w",
      "supported":{"x1":0,"y1":0,"x2":1e300,"y2":0},"supportedArrayKey":"walls",
      "supporterNext":{"x1":0,"y1":0,"x2":1e200,"y2":1e200},"supporterNextLen":{"combinedBeam":10}})j");
  EXPECT_EQ(test::run_input("engine_reconcile_wall_bearing", input), R"j("noChange")j");
}

}  // namespace
