#include <gtest/gtest.h>

#include "pv/files/path_text.hpp"

namespace pv::files {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(PathText, LossyUtf8ReplacesEachMaximalInvalidSequence) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ascii", "/home/a/Plan.pvd", "/home/a/Plan.pvd"},
      {"empty", "", ""},
      {"two-byte", "/caf\xC3\xA9", "/caf\xC3\xA9"},
      {"four-byte", "\xF0\x9F\x8F\xA0.pvd", "\xF0\x9F\x8F\xA0.pvd"},
      {"lone continuation", "a\x80" "b", "a" + kFffd + "b"},
      {"two continuations are two faults", "\x80\x80", kFffd + kFffd},
      {"truncated three-byte at end", "a\xE2\x82", "a" + kFffd},
      {"truncated three-byte mid", "\xE2\x82z", kFffd + "z"},
      {"overlong two-byte lead", "\xC0\xAF", kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"invalid lead F5", "\xF5z", kFffd + "z"},
      {"latin-1 name", "/tmp/Pl\xE4n.pvd", "/tmp/Pl" + kFffd + "n.pvd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lossy_utf8(c.input), c.expected) << c.name;
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected) << c.name;
  }
}

TEST(PathText, DisplayPathIsTheLossyTextWithNoPrefixRules) {
  EXPECT_EQ(display_path("/home/u/Documents/Plan.pvd"), "/home/u/Documents/Plan.pvd");
  EXPECT_EQ(display_path("/home/u/\xFF.pvd"), "/home/u/" + kFffd + ".pvd");
  // Windows verbatim forms are ordinary names here and stay as they are.
  EXPECT_EQ(display_path(R"(\\?\C:\x)"), R"(\\?\C:\x)");
}

}  // namespace
}  // namespace pv::files
