// The fuzz input run as a bounded test: a fixed number of inputs, mutated from valid
// records by a seeded generator, so every build runs the same cases.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_one.hpp"

namespace {

const char* const kSeeds[] = {
    R"j({"recordId":"c1","reaction":"R2","supportingId":"b2","supportedId":"w7","supported":{"x1":16,"y1":0,"x2":96,"y2":0},"supportedTag":"W7","supportedArrayKey":"walls","supportedLengthFeet":20,"supporterNext":{"x1":0,"y1":0,"x2":64,"y2":0},"supporterNextTag":"B2","supporterNextLen":{"combinedBeam":16}})j",
    R"j({"recordId":"c1","reaction":"R1","supportingId":"b1","supportedId":"j1","joist":{"x":100,"y":20,"w":150,"h":160,"rotated":true,"supports":[{"posFt":1},{"posFt":9},{"posFt":17}],"lengthFeet":15,"numSpans":2},"joistId":"j1","joistTag":"J1","joistArrayKey":"joists","supporterNext":{"x1":130,"y1":0,"x2":130,"y2":200},"supporterNextTag":"B1","supporterNextLen":{"combinedBeam":20},"supporterPrev":{"x1":130,"y1":10,"x2":130,"y2":180}})j",
    R"j({"recordId":"c1","reaction":"R1","supportingId":"b1","supportedId":"col1","recordTargetRatio":0.4,"colX":50,"colY":3,"colTag":"C1","colId":"col1","colArrayKey":"columns","colLinkedBeamId":"b1","beamNext":{"x1":0,"y1":0,"x2":100,"y2":0},"beamNextTag":"B1","beamPrev":{"x1":0,"y1":10,"x2":100,"y2":10},"thresholdPx":20,"translateTarget":{"x":1,"y":2}})j",
    R"j({"recordId":"c1","supportingId":"b1","supportedId":"f1","frsTag":"F1","supporterNext":{"x1":0,"y1":0,"x2":50,"y2":0},"supporterNextTag":"B1","polygon":[{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":100},{"x":0,"y":100}],"bearingEdges":[{"edgeIndex":0,"supportRefId":"b1"},[-1,"b1"]]})j",
    R"j({"supportedType":"joist","supportingType":"wall","kind":"bearing","memberType":"beam"})j",
};

// Replaces a random node of `j` by a random value: another type, an extreme number, a
// deep nest, a long array or an odd string.
class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : rng_(seed) {}

  void mutate(nlohmann::json& j) {
    nlohmann::json* node = &j;
    for (int depth = 0; depth < 6; ++depth) {
      if (node->is_object() && !node->empty() && pick(3) != 0) {
        auto it = node->begin();
        std::advance(it, static_cast<long>(pick(static_cast<std::uint32_t>(node->size()))));
        if (pick(8) == 0) {
          node->erase(it.key());
          return;
        }
        node = &it.value();
      } else if (node->is_array() && !node->empty() && pick(3) != 0) {
        node = &(*node)[pick(static_cast<std::uint32_t>(node->size()))];
      } else {
        break;
      }
    }
    *node = random_value();
  }

 private:
  std::uint32_t pick(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_); }

  nlohmann::json random_value() {
    switch (pick(16)) {
      case 0: return nullptr;
      case 1: return pick(2) == 0;
      case 2: return static_cast<std::int64_t>(rng_()) - 2147483648LL;
      case 3: return 1.7976931348623157e308;
      case 4: return -4.9e-324;
      case 5: return std::uint64_t{18446744073709551615ull};
      case 6: return std::int64_t{-9223372036854775807LL - 1};
      case 7: return "R" + std::to_string(pick(14));
      case 8: return std::string("\xF0\x9F\x98\x80 \"\\\n", 8);
      case 9: {
        // Wrapped by moving, not copying: a copy per level costs the square of the depth.
        nlohmann::json deep = 1;
        for (int i = 0; i < 300; ++i) {
          nlohmann::json outer = nlohmann::json::array();
          outer.push_back(std::move(deep));
          deep = std::move(outer);
        }
        return deep;
      }
      case 10: return nlohmann::json::array();
      case 11: return nlohmann::json::object();
      case 12: {
        nlohmann::json arr = nlohmann::json::array();
        for (int i = 0; i < 300; ++i) arr.push_back(nlohmann::json{{"x", i}, {"y", -i}});
        return arr;
      }
      case 13: return nlohmann::json::array({pick(100), "b1"});
      case 14: return 0.5 * static_cast<double>(pick(400)) - 100.0;
      default: return nlohmann::json::array({0, 0, pick(50), pick(50)});
    }
  }

  std::mt19937 rng_;
};

TEST(EngineFuzz, BoundedMutationsOfValidRecords) {
  constexpr int kIterations = 3000;
  Mutator mutator(20260521);
  std::vector<nlohmann::json> seeds;
  for (const char* s : kSeeds) seeds.push_back(nlohmann::json::parse(s));
  for (int i = 0; i < kIterations; ++i) {
    nlohmann::json doc = seeds[static_cast<std::size_t>(i) % seeds.size()];
    const int rounds = 1 + i % 4;
    for (int r = 0; r < rounds; ++r) mutator.mutate(doc);
    const std::string text = doc.dump();
    pv::model::fuzz::run_one(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  // Text that is not JSON, or only just JSON, reaches no engine code but must not crash.
  for (const char* raw : {"", "{", "[[[[", "\"\xff\"", "1e400", "{\"input\":", "nul"}) {
    pv::model::fuzz::run_one(reinterpret_cast<const std::uint8_t*>(raw), std::char_traits<char>::length(raw));
  }
}

}  // namespace
