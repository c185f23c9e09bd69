#pragma once
#include <string>

namespace pv::calc {

// Shortest decimal that reads back as the same double, never with an exponent and
// without a trailing ".0" (1.5 -> "1.5", 2.0 -> "2"). Non-finite: "inf", "-inf", "NaN".
std::string shortest_decimal(double x);

}  // namespace pv::calc
