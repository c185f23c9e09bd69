#pragma once
// The refusal of the registry's sweep (foundations/rules.cpp) as an entry of the answers that
// list their refusals by code: the helical pile and the pile layout.

#include <string>
#include <string_view>

#include "common/guard.hpp"

namespace pv::calc::foundations {

struct InputRefusal {
  std::string code;     // "non-finite-input", "out-of-range" or "input-refused"
  std::string message;  // the note without the prefix of a check not made
};

// The refusal a note of the registry's sweep makes.
inline InputRefusal input_refusal(std::string_view note) {
  if (note.starts_with(kNotMade)) note.remove_prefix(kNotMade.size());
  const char* code = note.ends_with("must be a finite number.")           ? "non-finite-input"
                     : note.find(" is outside ") != std::string_view::npos ? "out-of-range"
                                                                           : "input-refused";
  return {code, std::string(note)};
}

}  // namespace pv::calc::foundations
