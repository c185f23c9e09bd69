// Base-plate thickness under concentric bearing: the cantilevers m, n and λn' about the column
// and plate yielding (φ 0.90, Ω 1.67), as in the design guide for column base plates.
#include <cmath>

#include "common/export.hpp"
#include "steel/checks.hpp"
#include "steel/base_plate/base_plate.hpp"

namespace pv::calc::steel {

SteelResult check_base_plate_plate_bending(const BasePlateInput& in, const Aisc360Edition& ed) {
  const char* channel = "plateThickness";
  const std::string ref = ed.ref("§J8");
  if (auto bad = base_plate_problem(in)) return not_made(channel, "in", 0.0, in.comboName, ref, *bad);
  const SteelSection& c = in.column;
  std::vector<std::string> section, other;
  if (!(c.d > 0.0)) section.emplace_back("d");
  if (!(c.bf > 0.0)) section.emplace_back("bf");
  for (auto [k, v] : {std::pair{"bIn", in.bIn}, {"nIn", in.nIn}, {"tpIn", in.tpIn}, {"fyPlateKsi", in.fyPlateKsi},
                      {"fcKsi", in.fcKsi}})
    if (!(v > 0.0)) other.emplace_back(k);
  if (!section.empty() || !other.empty()) {
    return not_made(channel, "in", 0.0, in.comboName, ref, missing_note("base plate bending", section, other));
  }
  const bool lrfd = is_lrfd(in.methodology);
  const double P = std::fabs(in.puKip), B = in.bIn, N = in.nIn;
  const Bearing b = concrete_bearing(in.fcKsi, B, N, in.a2In2);
  const double Pp_avail = available_bearing(b, lrfd) * b.A1;
  const Cantilevers k = cantilevers(N, B, c.d, c.bf, P, Pp_avail);
  const double fp = P / (B * N);
  const double t_req = thickness_for(fp * k.l * k.l / 2.0, in.fyPlateKsi, lrfd);
  Intermediates v;
  v.opt("phi", lrfd ? std::optional<double>(0.90) : std::nullopt)
      .opt("omega", lrfd ? std::nullopt : std::optional<double>(1.67))
      .num("m", k.m)
      .num("n", k.n)
      .num("X", k.X)
      .num("lambda", k.lambda)
      .num("lambda_n", k.lambda_n)
      .num("l", k.l)
      .num("fp", fp)
      .num("Pp_available", Pp_avail)
      .num("tRequired", t_req);
  std::string note;
  if (P > Pp_avail) note = "The load exceeds the available concrete bearing strength (§J8).";
  return rated(channel, "in", t_req, in.tpIn, in.comboName, ref, std::move(v), note);
}

}  // namespace pv::calc::steel

PV_CALC_EXPORT(aisc360_10_check_base_plate_plate_bending, steel::check_base_plate_plate_bending, steel::aisc360_10)
PV_CALC_EXPORT(aisc360_16_check_base_plate_plate_bending, steel::check_base_plate_plate_bending, steel::aisc360_16)
PV_CALC_EXPORT(aisc360_22_check_base_plate_plate_bending, steel::check_base_plate_plate_bending, steel::aisc360_22)
