// Which edge or corner of a frameless window a point grabs: the band is the border's
// width, a corner reaches along both its edges, and nothing inside the band grabs.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "resize_border.hpp"

namespace {

using pv::shell::gtk::resize_edge;

TEST(ResizeBorder, EdgesAndCornersOfA1280By800Window) {
  struct Case {
    const char* name;
    double x, y;
    std::optional<GdkWindowEdge> edge;
  };
  const std::vector<Case> cases = {
      {"the middle", 640, 400, std::nullopt},
      {"just inside the band, left", 5, 400, std::nullopt},
      {"just inside the band, bottom", 640, 794, std::nullopt},
      {"left edge", 0, 400, GDK_WINDOW_EDGE_WEST},
      {"left edge, last pixel of the band", 4, 400, GDK_WINDOW_EDGE_WEST},
      {"right edge", 1279, 400, GDK_WINDOW_EDGE_EAST},
      {"right edge, first pixel of the band", 1275, 400, GDK_WINDOW_EDGE_EAST},
      {"top edge", 640, 0, GDK_WINDOW_EDGE_NORTH},
      {"bottom edge", 640, 799, GDK_WINDOW_EDGE_SOUTH},
      {"top-left corner", 0, 0, GDK_WINDOW_EDGE_NORTH_WEST},
      {"top edge near the left", 15, 2, GDK_WINDOW_EDGE_NORTH_WEST},
      {"top edge just past the corner", 16, 2, GDK_WINDOW_EDGE_NORTH},
      {"left edge near the top", 2, 15, GDK_WINDOW_EDGE_NORTH_WEST},
      {"top-right corner", 1279, 0, GDK_WINDOW_EDGE_NORTH_EAST},
      {"right edge near the top", 1277, 10, GDK_WINDOW_EDGE_NORTH_EAST},
      {"bottom-left corner", 0, 799, GDK_WINDOW_EDGE_SOUTH_WEST},
      {"bottom edge near the left", 10, 797, GDK_WINDOW_EDGE_SOUTH_WEST},
      {"bottom-right corner", 1279, 799, GDK_WINDOW_EDGE_SOUTH_EAST},
      {"right edge near the bottom", 1278, 790, GDK_WINDOW_EDGE_SOUTH_EAST},
      {"fractional point in the band", 4.9, 400, GDK_WINDOW_EDGE_WEST},
      {"left of the window", -1, 400, std::nullopt},
      {"below the window", 640, 800, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resize_edge(1280, 800, c.x, c.y), c.edge) << c.name;
  }
}

}  // namespace
