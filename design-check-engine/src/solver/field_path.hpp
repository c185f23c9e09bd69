#pragma once
// The path of a list element's key in a solver's Error ("loads[2].pLb"), as the sweep names it.

#include <cstddef>
#include <string>
#include <string_view>

namespace pv::calc::solver {

inline std::string item(std::string_view list, std::size_t i, std::string_view key) {
  return std::string(list) + "[" + std::to_string(i) + "]." + std::string(key);
}

}  // namespace pv::calc::solver
