// Number text for option labels and banners: fixed decimals rounded half to even on the
// exact binary value (0.125 -> "0.12"), independent of the locale.
#pragma once

#include <cstdint>
#include <string>

namespace pv::model {

std::string fixed_decimals(double v, int digits);
std::string decimal(std::int64_t v);
std::string decimal(std::uint64_t v);

}  // namespace pv::model
