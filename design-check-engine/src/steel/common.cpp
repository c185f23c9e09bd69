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
