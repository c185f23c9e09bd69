// Numbers as result text: the shortest digits that read back to the same double, a whole
// value with ".0" (88.0), an exponent for very large or small magnitudes (1e16, 1.5e-7),
// and null for NaN and infinities. Independent of the locale; no printf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pv::value {

// Longest text format_number writes ("-2.2250738585072014e-308" is 24 characters).
inline constexpr std::size_t kMaxNumberChars = 32;

// Writes into buf (at least kMaxNumberChars) and returns the length.
std::size_t format_number(char* buf, double v) noexcept;
void append_number(std::string& out, double v);
std::string number_text(double v);

// Whole numbers in full, every digit ("-9223372036854775808").
void append_integer(std::string& out, std::int64_t v);
void append_integer(std::string& out, std::uint64_t v);

}  // namespace pv::value
