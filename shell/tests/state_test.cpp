#include "pv/shell/state.hpp"

#include <gtest/gtest.h>

namespace {

struct Counter {
  int value = 0;
};

TEST(StateRegistry, LooksUpByType) {
  pv::shell::StateRegistry registry;
  registry.manage(std::make_shared<Counter>(Counter{7}));
  EXPECT_EQ(registry.get<Counter>().value, 7);
  EXPECT_EQ(registry.try_get<int>(), nullptr);
}

TEST(StateRegistryDeathTest, SecondRegistrationAndMissingTypeStopTheProgram) {
  EXPECT_EXIT(
      {
        pv::shell::StateRegistry registry;
        registry.manage(std::make_shared<Counter>());
        registry.manage(std::make_shared<Counter>());
      },
      testing::ExitedWithCode(101), "state registered twice");
  EXPECT_EXIT(
      {
        pv::shell::StateRegistry registry;
        (void)registry.get<Counter>();
      },
      testing::ExitedWithCode(101), "state never registered");
}

}  // namespace
