#pragma once
// The hash shared by the table builder and the lookup: one pass over the key
// gives the bucket and the two values its displacement pair combines.
#include <cstdint>
#include <string_view>

namespace pv::assets::detail {

struct KeyHash {
  std::uint32_t bucket;
  std::uint32_t f1;
  std::uint32_t f2;
};

constexpr std::uint64_t mix64(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return h;
}

constexpr KeyHash hash_key(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ seed;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  const std::uint64_t a = mix64(h);
  const std::uint64_t b = mix64(a ^ 0x9e3779b97f4a7c15ULL);
  return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
          static_cast<std::uint32_t>(b >> 32)};
}

// Slot of a key whose bucket holds the displacement pair (d1, d2); n > 0.
constexpr std::uint32_t slot_of(const KeyHash& h, std::uint32_t d1, std::uint32_t d2, std::uint32_t n) {
  return (d2 + h.f1 * d1 + h.f2) % n;
}

}  // namespace pv::assets::detail
