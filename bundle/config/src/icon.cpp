#include <array>
#include <cstdint>

#include "pv/bundle/context.hpp"

namespace pv::bundle {
namespace {

constexpr std::uint32_t kSide = 32;

// The product mark, drawn once at compile time: a steel-blue rounded square
// with a white beam over two posts.
constexpr std::array<std::uint8_t, kSide * kSide * 4> draw_icon() {
  std::array<std::uint8_t, kSide * kSide * 4> px{};
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const std::uint32_t i = (y * kSide + x) * 4;
      const int dx = x < 4 ? 4 - static_cast<int>(x) : (x > 27 ? static_cast<int>(x) - 27 : 0);
      const int dy = y < 4 ? 4 - static_cast<int>(y) : (y > 27 ? static_cast<int>(y) - 27 : 0);
      const bool inside = dx * dx + dy * dy <= 16;
      const bool beam = y >= 9 && y <= 12 && x >= 6 && x <= 25;
      const bool post = y > 12 && y <= 25 && ((x >= 8 && x <= 10) || (x >= 21 && x <= 23));
      const bool white = beam || post;
      px[i + 0] = inside ? (white ? 0xF2 : 0x2B) : 0;
      px[i + 1] = inside ? (white ? 0xF5 : 0x5C) : 0;
      px[i + 2] = inside ? (white ? 0xF8 : 0x8F) : 0;
      px[i + 3] = inside ? 0xFF : 0;
    }
  }
  return px;
}

constexpr auto kIconPixels = draw_icon();
static_assert(kIconPixels.size() == 4096);

}  // namespace

shell::IconImage default_window_icon() { return {kIconPixels.data(), kSide, kSide}; }

}  // namespace pv::bundle
