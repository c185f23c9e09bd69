#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "helpers.hpp"

namespace pv::project_files {
namespace {

using test::Home;
using test::read_file;

std::string pattern(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// A saver killed at any moment leaves the project as one of the two complete
// contents, and the next save succeeds.
TEST(ProjectSaveCrash, KilledSaverNeverLeavesAMixedProject) {
  Home home;
  const auto target = home.documents / "Big.pvd";
  const std::string a = pattern(6 << 20, 11);
  const std::string b = pattern(6 << 20, 12);
  auto context = home.context();
  ASSERT_TRUE(save_project_atomic(target.native(), a, context));

  const unsigned seed = std::random_device{}();
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> delay_us(0, 60'000);
  int kills_mid_save = 0;
  for (int round = 0; round < 16; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (unsigned i = 0;; ++i) (void)save_project_atomic(target.native(), i % 2 ? b : a, context);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(gen)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " seed " << seed;

    const auto is_temporary = [](const std::string& name) { return name.find(".savetmp") != std::string::npos; };
    const auto names = test::listing(home.documents);
    if (std::any_of(names.begin(), names.end(), is_temporary)) kills_mid_save += 1;
    const std::string now = read_file(target);
    ASSERT_TRUE(now == a || now == b) << "round " << round << " seed " << seed << ": project of " << now.size()
                                      << " bytes is neither content";

    const std::string& next = round % 2 ? a : b;
    auto r = save_project_atomic(target.native(), next, context);
    ASSERT_TRUE(r) << "round " << round << ": " << r.error();
    ASSERT_TRUE(read_file(target) == next) << "round " << round;
    // What the killed saver left is cleaned by the save after it.
    ASSERT_EQ(test::listing(home.documents), std::vector<std::string>{"Big.pvd"}) << "round " << round;
  }
  // Informational: how often the kill landed between the temporary file and the rename.
  RecordProperty("kills_mid_save", kills_mid_save);
}

}  // namespace
}  // namespace pv::project_files
