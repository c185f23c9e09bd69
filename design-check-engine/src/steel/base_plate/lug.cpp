#include "steel/base_plate/lug.hpp"

#include <cmath>
#include <vector>

namespace pv::calc::steel {

std::optional<std::string> lug_problem(const BasePlateInput& in, const char* check, bool need_fy, bool need_fu) {
  if (auto bad = base_plate_problem(in)) return bad;
  if (!in.lug) return missing_note(check, {}, {"lug"});
  const ShearLug& l = *in.lug;
  std::vector<std::string> missing;
  for (auto [k, v] : {std::pair{"lug.widthIn", l.widthIn}, {"lug.heightIn", l.heightIn},
                      {"lug.thicknessIn", l.thicknessIn}})
    if (!(v > 0.0)) missing.emplace_back(k);
  if (need_fy && !(l.fyKsi > 0.0)) missing.emplace_back("lug.fyKsi");
  if (need_fu && !(l.fuKsi > 0.0)) missing.emplace_back("lug.fuKsi");
  if (!missing.empty()) return missing_note(check, {}, missing);
  if (!(l.heightIn > l.groutIn)) return "The lug does not reach below the grout (heightIn must exceed groutIn).";
  return std::nullopt;
}

LugMoment lug_moment(const BasePlateInput& in) {
  const ShearLug& l = *in.lug;
  LugMoment m;
  m.hbearing = l.heightIn - l.groutIn;
  m.Mlug = std::fabs(in.vuKip) * (l.groutIn + m.hbearing / 2.0);
  return m;
}

}  // namespace pv::calc::steel
