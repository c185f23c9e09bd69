#pragma once
// The refusal of the registry's sweep (foundations/rules.cpp) as an entry of the answers that
// list their refusals by code: the helical pile and the pile layout.

#include <string>
#include <string_view>

#include "common/guard.hpp"

namespace pv::calc::foundations {

struct InputRefusal {
  std::string code;     // "non-finite-input", "safety-factor", "candidate-depth", "out-of-range",
                        // "negative-input" or "input-refused"
  std::string message;  // the note without the prefix of a check not made
};

// The refusal a note of the registry's sweep makes.
inline InputRefusal input_refusal(std::string_view note) {
  if (note.starts_with(kNotMade)) note.remove_prefix(kNotMade.size());
  // The codes the answers have always listed: a safety factor, a negative value, a candidate depth.
  const bool factor = note.starts_with("`fs` ") || note.starts_with("`fsMechanical` ");
  const char* code = note.ends_with("must be a finite number.")                     ? "non-finite-input"
                     : factor                                                       ? "safety-factor"
                     : note.starts_with("`candidateDepths[")                        ? "candidate-depth"
                     : note.find(" is outside ") != std::string_view::npos           ? "out-of-range"
                     : note.find("must be a finite number of 0 or more") != std::string_view::npos ? "negative-input"
                                                                                     : "input-refused";
  return {code, std::string(note)};
}

}  // namespace pv::calc::foundations
