// Masonry answers: the key order of the result shapes per edition, and inputs that a JSON case
// line cannot carry (non-finite numbers).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {

using test::ok;
using test::str;

constexpr const char* kWall =
    R"({"mLbIn":12000,"comboName":"D+W","fmPsi":1500,"bIn":12,"tIn":7.625,"dIn":3.8125,"asIn2":0.155,"fyPsi":60000})";

TEST(MasonryResult, TheSixteenFormCarriesNoIntermediates) {
  const std::string with = "channel,demand,capacity,unity,status,combo,codeRef,intermediates,note";
  const std::string without = "channel,demand,capacity,unity,status,combo,codeRef,note";
  for (const char* op : {"check_asd_flexure", "check_lrfd_flexure"}) {
    EXPECT_EQ(test::keys_of(ok(std::string("tms402_13_") + op, kWall)), with) << op;
    EXPECT_EQ(test::keys_of(ok(std::string("tms402_22_") + op, kWall)), with) << op;
    EXPECT_EQ(test::keys_of(ok(std::string("tms402_16_") + op, kWall)), without) << op;
  }
  // A check not made keeps the shape of its edition.
  EXPECT_EQ(test::keys_of(ok("tms402_16_check_asd_shear", R"({"fmPsi":1500})")), without);
  EXPECT_EQ(test::keys_of(ok("tms402_13_check_asd_shear", R"({"fmPsi":1500})")), with);
}

TEST(MasonryResult, ModuliAnswerKeys) {
  EXPECT_EQ(test::keys_of(ok("tms402_16_compute_em", R"({"fmPsi":2000})")), "fmPsi,fmBasis,emPsi,evPsi,codeRef,note");
}

// A non-finite number can come from a host value; it must never read as a pass.
TEST(MasonryResult, NonFiniteInputsAreNeverOk) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    const char* key;
  };
  const std::vector<Case> cases{{"tms402_13_check_asd_axial", "pLb"},         {"tms402_13_check_asd_axial", "fmPsi"},
                                {"tms402_16_check_asd_flexure", "mLbIn"},     {"tms402_22_check_asd_slenderness", "eIn"},
                                {"tms402_13_check_asd_interaction", "mLbIn"}, {"tms402_13_check_asd_shear", "vLb"},
                                {"tms402_22_check_lrfd_axial", "heightIn"},   {"tms402_13_check_lrfd_flexure", "dIn"},
                                {"tms402_16_check_lrfd_shear", "pLb"},        {"tms402_13_check_lrfd_interaction", "pLb"},
                                {"tms402_22_check_lrfd_slender_wall", "wuPsf"}};
  for (const double bad : {inf, -inf, nan}) {
    for (const auto& c : cases) {
      Value arg = Value::object();
      arg.num("fmPsi", std::string(c.key) == "fmPsi" ? bad : 1500.0);
      for (const char* k : {"bIn", "tIn"}) arg.num(k, std::string(c.key) == k ? bad : (k[0] == 'b' ? 12.0 : 7.625));
      arg.num("dIn", std::string(c.key) == "dIn" ? bad : 3.8125).num("asIn2", 0.155).num("fyPsi", 60000);
      arg.num("anIn2", 91.5).num("dvIn", 40).flag("reinforced", true).num("heightFt", 10);
      // A height, so that the axial and interaction checks reach the key under test.
      if (std::string(c.key) != "heightIn") arg.num("heightIn", 144);
      if (std::string(c.key) != "fmPsi" && std::string(c.key) != "dIn") arg.num(c.key, bad);
      auto r = test::call_value(c.name, arg);
      ASSERT_TRUE(r.ok()) << c.name << " " << c.key;
      EXPECT_NE(str(r.value(), "status"), "OK") << c.name << " " << c.key << " = " << bad;
      EXPECT_NE(str(r.value(), "status"), "WARN") << c.name << " " << c.key << " = " << bad;
    }
  }
}

}  // namespace
}  // namespace pv::calc
