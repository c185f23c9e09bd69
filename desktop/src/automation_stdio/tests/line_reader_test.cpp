// Line splitting at every read size: the outcomes must not depend on where the
// reads happen to cut the stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "pv/automation/intake.hpp"

namespace pv::automation {
namespace {

std::string outcome_text(LineOutcome o, const std::string& line) {
  switch (o) {
    case LineOutcome::Line: return "line:" + line;
    case LineOutcome::OverLong: return "over";
    case LineOutcome::EndOfInput: return "eof";
    case LineOutcome::UnterminatedTail: return "tail:" + line;
    case LineOutcome::ReadFailure: return "fail";
  }
  return "?";
}

std::vector<std::string> split(const std::string& input, std::uint64_t max, std::size_t buffer) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    // Written a byte at a time, so reads see every possible cut.
    for (char c : input) {
      if (write(fds[1], &c, 1) != 1) break;
    }
    close(fds[1]);
  });
  LineReader reader(fds[0], max, buffer);
  std::vector<std::string> out;
  std::string line;
  for (;;) {
    const LineOutcome o = reader.next(line);
    out.push_back(outcome_text(o, line));
    if (o != LineOutcome::Line && o != LineOutcome::OverLong) break;
  }
  writer.join();
  close(fds[0]);
  return out;
}

TEST(LineReader, OutcomesAtEveryReadSize) {
  struct Case {
    const char* name;
    std::string input;
    std::uint64_t max;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"nothing", "", 4, {"eof"}},
      {"one line", "abcd\n", 4, {"line:abcd", "eof"}},
      {"one byte over", "abcde\nab\n", 4, {"over", "line:ab", "eof"}},
      {"CR counts toward the limit", "abcd\r\n", 4, {"over", "eof"}},
      {"one CR removed", "ab\r\n", 4, {"line:ab", "eof"}},
      {"only one CR removed", "ab\r\r\n", 4, {"line:ab\r", "eof"}},
      {"empty lines", "\n\n", 4, {"line:", "line:", "eof"}},
      {"tail", "ab", 4, {"tail:ab"}},
      {"tail as it came", "ab\r", 4, {"tail:ab\r"}},
      {"over-long tail", "abcdefgh", 4, {"tail:"}},
      {"tail at the limit", "abcd", 4, {"tail:abcd"}},
      {"tail after a line", "a\nb", 4, {"line:a", "tail:b"}},
      {"over-long tail after a line", "a\nbcdefg", 4, {"line:a", "tail:"}},
      {"long line far over", std::string(100, 'x') + "\nok\n", 4, {"over", "line:ok", "eof"}},
  };
  for (const auto& c : cases) {
    for (std::size_t buffer : {1u, 2u, 3u, 7u, 4096u}) {
      EXPECT_EQ(split(c.input, c.max, buffer), c.expected) << c.name << ", buffer " << buffer;
    }
  }
}

TEST(LineReader, ClosedDescriptorIsTheEndOfInput) {
  LineReader reader(-1, 4);
  std::string line;
  EXPECT_EQ(reader.next(line), LineOutcome::EndOfInput);
}

}  // namespace
}  // namespace pv::automation
