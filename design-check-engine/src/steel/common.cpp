#include "steel/common.hpp"

#include <utility>

namespace pv::calc::steel {

Resistance resistance(std::string_view methodology, double phi, double omega,
                      const std::optional<SteelOverrides>& overrides) {
  Resistance r;
  r.lrfd = is_lrfd(methodology);
  r.phi = phi;
  r.omega = omega;
  if (overrides) {
    if (overrides->phi) r.phi = *overrides->phi;
    if (overrides->omega) r.omega = *overrides->omega;
  }
  return r;
}

std::optional<std::string> unsound(const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    if (!std::isfinite(in.value)) {
      return "The check is not made: " + std::string(in.key) + " is not a finite number.";
    }
    if (!in.may_be_negative && in.value < 0.0) {
      return "The check is not made: " + std::string(in.key) + " is negative.";
    }
  }
  return std::nullopt;
}

std::optional<std::string> unsound(std::initializer_list<Input> inputs) {
  return unsound(std::vector<Input>(inputs));
}

std::vector<Input> section_inputs(const SteelSection& s, std::string_view prefix) {
  // Keys live as long as the program: one static table per prefix in use.
  struct Keys {
    std::string_view prefix;
    std::vector<std::string> names;
  };
  static const std::vector<std::string> bare = {"A", "d", "bf", "tf", "tw", "h", "Ix", "Zx", "Sx", "rx", "Iy", "Zy", "Sy",
                                                "ry", "J", "Cw", "rts", "ho", "roBar", "hFlex", "B", "H", "t", "D"};
  static const std::vector<std::string> in_section = [] {
    std::vector<std::string> v;
    for (const auto& k : bare) v.push_back("section." + k);
    return v;
  }();
  static const std::vector<std::string> in_column = [] {
    std::vector<std::string> v;
    for (const auto& k : bare) v.push_back("column." + k);
    return v;
  }();
  const std::vector<std::string>& k = prefix == "column" ? in_column : in_section;
  const double values[] = {s.A,  s.d,  s.bf, s.tf, s.tw, s.h,   s.Ix,    s.Zx,    s.Sx, s.rx, s.Iy, s.Zy,
                           s.Sy, s.ry, s.J,  s.Cw, s.rts, s.ho, s.roBar, s.hFlex, s.B,  s.H,  s.t,  s.D};
  std::vector<Input> out;
  out.reserve(k.size());
  for (std::size_t i = 0; i < k.size(); ++i) out.push_back({k[i], values[i]});
  return out;
}

namespace {
std::string joined(const std::vector<std::string>& keys) {
  std::string s;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i) s += ", ";
    s += keys[i];
  }
  return s;
}
}  // namespace

std::string missing_note(std::string_view check, const std::vector<std::string>& section_keys,
                         const std::vector<std::string>& other_keys) {
  std::string note;
  if (!section_keys.empty()) {
    note = "Insufficient section properties for " + std::string(check) + " check: " + joined(section_keys) + ".";
  }
  if (!other_keys.empty()) {
    if (!note.empty()) note += " ";
    note += "Insufficient input for " + std::string(check) + " check: " + joined(other_keys) + ".";
  }
  return note;
}

SteelResult not_made(std::string channel, std::string unit, double demand, std::string combo, std::string code_ref,
                     std::string note) {
  CheckResult r;
  r.channel = std::move(channel);
  r.unit = std::move(unit);
  r.demand = magnitude(demand);
  r.combo = std::move(combo);
  r.codeRef = std::move(code_ref);
  r.not_made(std::move(note));
  return r;
}

SteelResult rated(std::string channel, std::string unit, double demand, double capacity, std::string combo,
                  std::string code_ref, Intermediates intermediates, std::string note) {
  CheckResult r;
  r.channel = std::move(channel);
  r.unit = std::move(unit);
  r.combo = std::move(combo);
  r.codeRef = std::move(code_ref);
  r.rate(demand, capacity);
  r.note = std::move(note);
  r.intermediates = std::move(intermediates);
  return r;
}

}  // namespace pv::calc::steel
