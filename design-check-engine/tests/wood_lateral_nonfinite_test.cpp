// Non-finite inputs (which JSON text cannot carry) to the column, tension, end-grain,
// interaction, deflection and SDPWS checks: never "OK", always a check not made naming the key.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {

using test::str;

// Rebuilds a parsed JSON document as the checks' own Value tree, recursing through objects and
// arrays. Going through this tree is what lets with_number plant NaN or an infinity, which JSON
// text has no spelling for.
Value from_json(const nlohmann::ordered_json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::object: {
      Value v = Value::object();
      for (const auto& [k, m] : j.items()) v.set(k, from_json(m));
      return v;
    }
    case nlohmann::json::value_t::array: {
      Value v = Value::array();
      for (const auto& e : j) v.push(from_json(e));
      return v;
    }
    case nlohmann::json::value_t::string: return Value::string(j.get<std::string>());
    case nlohmann::json::value_t::boolean: return Value::boolean(j.get<bool>());
    case nlohmann::json::value_t::null: return Value::null();
    // Catches every numeric kind the parser yields, signed, unsigned and floating, and widens it
    // to double, so 250 and 250.0 become the same Value.
    default: return Value::number(j.get<double>());
  }
}

// The argument with the number at `path` ("overrides.cm", "segments.0.lengthFt") replaced.
Value with_number(const char* base, const std::string& path, double x) {
  // Malformed base text throws here, so a typo in a case table surfaces as a test failure with a
  // parse error rather than as a refused check.
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(base);
  nlohmann::ordered_json* at = &j;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    // For "overrides.cm" the first pass finds the dot at 9 and takes "overrides"; the second
    // starts at 10, finds no dot and takes the rest, "cm".
    const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // The non-const operator[] creates a missing object member, so a path may name a key the base
    // text leaves out. An array step must be a decimal index, since std::stoul throws on other
    // text.
    at = at->is_array() ? &(*at)[std::stoul(part)] : &(*at)[part];
    // Leaving before start is advanced matters: npos + 1 wraps to 0 and the walk would begin again
    // from the front of the path.
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  *at = 0.0;  // placeholder; the value tree carries the non-finite number
  // The conversion comes after the placeholder is written, so the tree already has a node at the
  // full path and the second walk has something to land on.
  Value v = from_json(j);
  // Walk the tree again and set the number.
  Value* node = &v;
  start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (node->is_array()) {
      // The cast is there to write through a read accessor. The tree was built for this call
      // alone, so changing a node affects no other case.
      node = const_cast<Value*>(&node->elements()[std::stoul(part)]);
    } else {
      // The result of find is not tested for null; it relies on the first walk having put this
      // member in place.
      node = const_cast<Value*>(node->find(part));
    }
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  *node = Value::number(x);
  return v;
}

struct LateralNonfiniteCase {
  const char* export_name;
  const char* base;  // a valid argument that passes
  // Dotted paths in the form with_number takes. Each is replaced alone, with the rest of the base
  // left valid, so the note can be pinned to one key.
  std::vector<std::string> keys;
  const char* note_key = nullptr;  // the key the note names, when it differs from the path
};

// Runs each key of each case with three values; the nine keys of the first case make 27 calls.
TEST(WoodLateralNonFinite, EveryNonFiniteInputIsACheckNotMade) {
  const std::vector<LateralNonfiniteCase> cases = {
      {"nds2018_check_bending_x",
       R"({"mu":250,"cd":1.6,"b":1.5,"d":5.5,"sx":7.5625,"fb":875,"emin":510000,"memberType":"DIM","heightFeet":10,"overrides":{"cm":1.0}})",
       {"mu", "cd", "b", "d", "sx", "fb", "emin", "heightFeet", "overrides.cm"}},
      {"nds2024_check_bending_y", R"({"mu":50,"cd":1.6,"b":1.5,"d":5.5,"fb":875,"fby":900,"memberType":"DIM","overrides":{"cfu":1.15}})",
       {"mu", "b", "d", "fb", "fby", "overrides.cfu"}},
      {"nds2018_check_column_shear", R"({"vu":2000,"cd":1.6,"a":30.25,"fv":170})", {"vu", "cd", "a", "fv"}},
      {"nds2015_check_tension", R"({"tu":4000,"cd":1.0,"b":1.5,"d":5.5,"ft":575,"memberType":"DIM"})", {"tu", "cd", "b", "d", "ft"}},
      {"nds2018_check_post_end_grain_bearing", R"({"p":20000,"netAreaIn2":30.25,"fc":1000,"cd":1.0,"cm":0.91})",
       {"p", "netAreaIn2", "fc", "cm", "cd"}},
      {"nds2018_check_interaction",
       R"({"fc":400,"Fc_prime":800,"FcEx":1200,"FcEy":900,"fbx":600,"Fbx_prime":1500,"FbE":2500,"fby":100,"Fby_prime":1700,)"
       R"("compressionAvailable":true,"bendingXAvailable":true,"bendingYAvailable":true})",
       {"fc", "Fc_prime", "FcEx", "FcEy", "fbx", "Fbx_prime", "FbE", "fby", "Fby_prime"}},
      {"nds2024_check_deflection", R"({"deltaByCase":{"L":0.2,"D":0.1},"caseDefs":[{"key":"D","kind":"dead"}],"lengthFeet":12,"liveRatio":360,"totalRatio":240})",
       {"deltaByCase.L", "lengthFeet", "liveRatio", "totalRatio"}},
  };
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  for (const LateralNonfiniteCase& c : cases) {
    const Value good = test::ok(c.export_name, c.base);
    // Without this, a base that was already refused would satisfy the N/A expectations below
    // whatever the replaced number did.
    ASSERT_TRUE(test::at(good, "available").as_bool()) << c.export_name << ": the base case must be assessed";
    ASSERT_NE(str(good, "status"), "FAIL") << c.export_name;
    for (const std::string& key : c.keys) {
      // The three values slip through careless code in different ways: NaN makes every ordered
      // comparison false, an infinite capacity brings a demand ratio to 0, and negative infinity
      // lies below any limit.
      for (double x : {kNan, kInf, -kInf}) {
        auto r = test::call_value(c.export_name, with_number(c.base, key, x));
        // A refusal is an ordinary result carrying a status and a note, not a call error, so the
        // call itself has to succeed.
        ASSERT_TRUE(r.ok()) << c.export_name << " " << key << ": " << r.error().message;
        const Value& a = r.value();
        const std::string where = std::string(c.export_name) + " " + key + " = " + std::to_string(x);
        EXPECT_EQ(str(a, "status"), "N/A") << where;
        EXPECT_FALSE(test::at(a, "available").as_bool()) << where;
        // Paths into lists are named as the check names them: segments[0].lengthFt.
        std::string named = key;
        // Turns a numeric step into brackets: in "segments.0.lengthFt" the dot at 8 and the "0"
        // become "[0]", giving "segments[0].lengthFt", and the search resumes at 9 to find the
        // next dot at 11. A path such as "overrides.cm" stays as it is.
        for (std::size_t dot = named.find('.'); dot != std::string::npos; dot = named.find('.', dot + 1)) {
          const std::size_t next = named.find('.', dot + 1);
          const std::string part = named.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
          // The cast keeps std::isdigit defined, as a negative char value would be outside its
          // domain.
          if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0]))) {
            named.replace(dot, part.size() + 1, "[" + part + "]");
          }
        }
        // The member checks refuse through the registry's sweep of their records.
        const bool member = std::string_view(c.export_name).starts_with("nds");
        // Compares the whole sentence, so rewording the note breaks this test. For the first
        // case's last key it reads: The check is not made: `overrides.cm` must be a finite number.
        EXPECT_EQ(str(a, "note"), "The check is not made: `" + named +
                                      (member ? "` must be a finite number." : "` is not a finite, non-negative number."))
            << where;
      }
    }
  }
}

// This export reports through a `refusal` field instead of a status and note, and the sentence has
// no "The check is not made" prefix.
TEST(WoodLateralNonFinite, ServiceFactorsRefuseANonFiniteIncisingFactor) {
  auto r = test::call_value("nds2018_service_condition_factors",
                            with_number(R"({"sizeClass":"DIM","incised":true,"incisingFactorStrength":0.8})",
                                        "incisingFactorStrength", std::numeric_limits<double>::quiet_NaN()));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(str(r.value(), "refusal"), "`incisingFactorStrength` must be a finite number.");
  // Even when refusing, the result still carries a factor: the neutral 1.0, neither the NaN passed
  // in nor the 0.8 of the base text.
  EXPECT_EQ(test::num(r.value(), "ci.fb"), 1.0);
}

}  // namespace
}  // namespace pv::calc

namespace pv::calc {
namespace {

// The beam checks: a value that would make them pass without a number behind it is refused.
TEST(WoodBeamChecksNonFinite, NeverOkWithoutANumber) {
  // Pairs one key with one value per row, since here finite numbers outside the permitted range
  // are tried as well as non-finite ones.
  struct Beam {
    const char* export_name;
    const char* base;
    // Serves both as the path to replace and, unchanged, as the name expected in the note.
    const char* key;
    double value;
    const char* why = nullptr;  // the registry's note for a finite value; else "must be a finite number"
  };
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  // The two bending bases differ only in `bracing`, "Full" against "None", so a row can choose
  // whether lateral stability comes into play.
  const char* braced = R"({"demand":1000,"cd":1.0,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"emin":580000,"memberType":"DIM","bracing":"Full","lengthFeet":12})";
  const char* unbraced = R"({"demand":1000,"cd":1.0,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"emin":580000,"memberType":"DIM","bracing":"None","lengthFeet":12})";
  // The expected wording tells whether zero is allowed: lengthFeet and heightFeet must be greater
  // than 0, while lexFt and leyFt accept 0 or more.
  const std::vector<Beam> cases = {
      {"nds2018_check_bending", braced, "fb", kInf},       // Fb' infinite, unity 0
      {"nds2015_check_bending", unbraced, "emin", kNan},   // CL skipped
      {"nds2024_check_bending", unbraced, "emin", -580000, "= -580000 is outside 50000\u20135000000 psi."},
      {"nds2018_check_bending", unbraced, "lengthFeet", -12, "must be a finite number greater than 0."},
      {"nds2018_check_bending", unbraced, "sx", kInf},
      {"nds2018_check_shear", R"({"demand":1000,"cd":1.0,"b":1.5,"d":9.25,"fv":180})", "fv", kInf},
      {"nds2024_check_shear", R"({"demand":1000,"cd":1.0,"b":1.5,"d":9.25,"fv":180})", "demand", kNan},
      {"nds2018_check_compression", R"({"pu":5000,"cd":1.0,"b":3.5,"d":3.5,"fc":1350,"emin":580000,"memberType":"DIM","lexFt":8,"leyFt":8})", "lexFt", -8, "must be a finite number of 0 or more."},
      {"nds2015_check_compression", R"({"pu":5000,"cd":1.0,"b":3.5,"d":3.5,"fc":1350,"emin":580000,"memberType":"DIM","lexFt":8,"leyFt":8})", "leyFt", -8, "must be a finite number of 0 or more."},
      {"nds2018_check_compression", R"({"pu":5000,"cd":1.0,"b":3.5,"d":3.5,"fc":1350,"emin":580000,"memberType":"DIM","lexFt":8,"leyFt":8})", "emin", kNan},
      {"nds2018_check_shortening", R"({"pu":5000,"heightFeet":10,"a":12.25,"e":1600000,"shorteningRatio":1000})", "heightFeet", -10, "must be a finite number greater than 0."},
      {"nds2024_check_shortening", R"({"pu":5000,"heightFeet":10,"a":12.25,"e":1600000,"shorteningRatio":1000})", "e", kInf},
      {"nds2018_check_bearing", R"({"rPerp":2000,"bearingLengthIn":3.5,"b":1.5,"fcPerp":625})", "fcPerp", kInf},
  };
  for (const Beam& c : cases) {
    const Value good = test::ok(c.export_name, c.base);
    // Looser than the first test, which also rules out FAIL: here the base need only be assessed,
    // so that N/A afterwards can be put down to the replaced value.
    ASSERT_NE(str(good, "status"), "N/A") << c.export_name << " " << c.base;
    auto r = test::call_value(c.export_name, with_number(c.base, c.key, c.value));
    ASSERT_TRUE(r.ok()) << c.export_name;
    const std::string where = std::string(c.export_name) + " " + c.key + " = " + std::to_string(c.value);
    EXPECT_EQ(str(r.value(), "status"), "N/A") << where;
    EXPECT_FALSE(test::at(r.value(), "available").as_bool()) << where;
    // With `why` set, as for lengthFeet at -12, the note ends "`lengthFeet` must be a finite
    // number greater than 0."; a null `why` falls back to the plain finite-number wording.
    EXPECT_EQ(str(r.value(), "note"),
              "The check is not made: `" + std::string(c.key) + "` " + (c.why ? c.why : "must be a finite number."))
        << where;
  }
  // A negative span of a detailed bracing is refused too.
  const Value detailed = test::ok("nds2018_check_bending",
      R"({"demand":1000,"cd":1.0,"b":1.5,"d":9.25,"sx":21.39,"fb":900,"emin":580000,"memberType":"DIM","lengthFeet":12,)"
      R"("bracing":{"Detailed":{"per_span":[{"LengthFt":-4}]}}})");
  // The span of -4 is finite, so plain JSON text can carry it and with_number is not needed.
  // lengthFeet stays at a valid 12, which leaves the nested span as the reason for the refusal,
  // named by its full path.
  EXPECT_EQ(str(detailed, "status"), "N/A");
  EXPECT_EQ(str(detailed, "note"),
            "The check is not made: `bracing.Detailed.per_span[0].LengthFt` must be a finite number of 0 or more.");
}

}  // namespace
}  // namespace pv::calc
