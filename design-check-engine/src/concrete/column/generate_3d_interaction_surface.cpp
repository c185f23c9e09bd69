// (Pn, Mnx, Mny) points of a rectangular section with bars placed in plan, over neutral-axis
// angles 0–360° and depths, by strain compatibility (§22.2, §22.4), φ per point (Table 21.2.2).
//
// Plan coordinates: x across the width b from the left face, depthIn down from the top face. The
// angle θ turns the direction of increasing compression: θ = 90° puts the top face in compression
// (Mnx positive, as the uniaxial diagram), θ = 0° the right face (Mny positive).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/export.hpp"
#include "concrete/column/records.hpp"

namespace pv::calc::concrete {

struct SurfaceBar {
  double areaIn2 = 0.0;
  double depthIn = 0.0;
  double xIn = 0.0;
};

struct PmSurfaceInput {
  double puKip = 0.0;
  double muKipFt = 0.0;
  std::string comboName;
  double bIn = 0.0;
  double hIn = 0.0;
  double fcPsi = 0.0;
  double fyPsi = 0.0;
  std::optional<double> esPsi;
  std::vector<SurfaceBar> bars;
  Confinement confinement = Confinement::Tied;
  value::Index nPoints{};
  value::Index angleSteps{};  // 0: 24
  value::Index depthSteps{};  // 0: 20
};

struct SurfacePoint {
  double angleDeg = 0.0;
  std::optional<double> c;
  double Pn = 0.0, Mnx = 0.0, Mny = 0.0;
  std::optional<double> epsilon_t;
  double phi = 0.0, phiPn = 0.0, phiMnx = 0.0, phiMny = 0.0;
};

struct PmSurface {
  std::vector<SurfacePoint> points;
  double Po = 0.0, phiPnMax = 0.0, Pnt = 0.0, phiPnt = 0.0;
  std::string codeRef;
};

template <>
struct RecordTraits<SurfaceBar> {
  using R = SurfaceBar;
  static constexpr std::string_view name = "SurfaceBar";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {field<&R::areaIn2>("areaIn2"), field<&R::depthIn>("depthIn"),
                                        field<&R::xIn>("xIn")};
};

template <>
struct RecordTraits<PmSurfaceInput> {
  using R = PmSurfaceInput;
  static constexpr std::string_view name = "PmSurfaceInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::puKip>("puKip"),   defaulted<&R::muKipFt>("muKipFt"), defaulted<&R::comboName>("comboName"),
      field<&R::bIn>("bIn"),           field<&R::hIn>("hIn"),             field<&R::fcPsi>("fcPsi"),
      field<&R::fyPsi>("fyPsi"),       optional<&R::esPsi>("esPsi"),      field<&R::bars>("bars"),
      defaulted<&R::confinement>("confinement"), defaulted<&R::nPoints>("nPoints"),
      defaulted<&R::angleSteps>("angleSteps"), defaulted<&R::depthSteps>("depthSteps")};
};

template <>
struct RecordTraits<SurfacePoint> {
  using R = SurfacePoint;
  static constexpr std::string_view name = "SurfacePoint";
  static constexpr std::array fields = {
      field<&R::angleDeg>("angleDeg"), optional<&R::c>("c"),       field<&R::Pn>("Pn"),         field<&R::Mnx>("Mnx"),
      field<&R::Mny>("Mny"),           optional<&R::epsilon_t>("epsilon_t"), field<&R::phi>("phi"),
      field<&R::phiPn>("phiPn"),       field<&R::phiMnx>("phiMnx"), field<&R::phiMny>("phiMny")};
};

template <>
struct RecordTraits<PmSurface> {
  using R = PmSurface;
  static constexpr std::string_view name = "PmSurface";
  static constexpr std::array fields = {field<&R::points>("points"), field<&R::Po>("Po"),
                                        field<&R::phiPnMax>("phiPnMax"), field<&R::Pnt>("Pnt"),
                                        field<&R::phiPnt>("phiPnt"), field<&R::codeRef>("codeRef")};
};

namespace {

struct P2 {
  double x, y;
};

// Area and centroid of the rectangle's part where the depth t = pmax − (X cos θ + Y sin θ) ≤ a.
void clipped_block(double b, double h, double cs, double sn, double pmax, double a, double& area, double& cx,
                   double& cy) {
  const std::array<P2, 4> rect = {P2{-b / 2, h / 2}, P2{b / 2, h / 2}, P2{b / 2, -h / 2}, P2{-b / 2, -h / 2}};
  auto depth = [&](const P2& p) { return pmax - (p.x * cs + p.y * sn); };
  std::vector<P2> poly;
  for (std::size_t i = 0; i < 4; ++i) {
    const P2& p = rect[i];
    const P2& q = rect[(i + 1) % 4];
    const double tp = depth(p) - a, tq = depth(q) - a;
    if (tp <= 0) poly.push_back(p);
    if ((tp < 0) != (tq < 0) && tp != tq) {
      const double f = tp / (tp - tq);
      poly.push_back(P2{p.x + f * (q.x - p.x), p.y + f * (q.y - p.y)});
    }
  }
  area = 0.0;
  cx = cy = 0.0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const P2& p = poly[i];
    const P2& q = poly[(i + 1) % poly.size()];
    const double cr = p.x * q.y - q.x * p.y;
    area += cr;
    cx += (p.x + q.x) * cr;
    cy += (p.y + q.y) * cr;
  }
  area *= 0.5;
  if (std::fabs(area) > 0.0) {
    cx /= 6.0 * area;
    cy /= 6.0 * area;
  }
  area = std::fabs(area);
}

}  // namespace

value::Result<PmSurface> generate_3d_interaction_surface(const PmSurfaceInput& in, const Aci318Edition& ed) {
  // Every number is its row's (angleSteps and depthSteps too); what is left is the bars against
  // the section.
  Guard g;
  double total = 0.0;
  for (const SurfaceBar& bar : in.bars) {
    g.require(!(bar.depthIn > in.hIn) && !(bar.xIn > in.bIn), "a bar lies outside the section.");
    if (std::isfinite(bar.areaIn2)) total += bar.areaIn2;
  }
  g.require(total > 0.0, "the section has no reinforcement (`bars`).")
      .require(!g.ok() || total < in.bIn * in.hIn, "the bars' area is not less than b h: more steel than the section has area.");
  if (!g.ok()) {
    std::string why = g.why().substr(g.why().find(':') + 2);
    if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 'a' + 'A');
    return value::Error{"No interaction surface. " + why};
  }
  const std::size_t angles = in.angleSteps.value == 0 ? 24 : in.angleSteps.value;
  const std::size_t depths = in.depthSteps.value == 0 ? 20 : in.depthSteps.value;

  const double es = in.esPsi.value_or(section::kEsDefault);
  const double beta1 = section::beta1_for(in.fcPsi);
  const double fyc = std::min(in.fyPsi, section::kFyCompressionMax);
  const double eps_ty = in.fyPsi / es;
  const double ag = in.bIn * in.hIn;
  const double po = 0.85 * in.fcPsi * (ag - total) + fyc * total;
  const double phi_c = section::phi_compression(in.confinement);
  const double phi_pn_max = phi_c * section::pn_max_factor(in.confinement) * po;
  PmSurface out;
  out.Po = po / kLbPerKip;
  out.phiPnMax = phi_pn_max / kLbPerKip;
  out.Pnt = total * in.fyPsi / kLbPerKip;
  out.phiPnt = 0.9 * out.Pnt;
  out.codeRef = ed.ref("§22.4");
  out.points.reserve(angles * depths + 2);

  SurfacePoint top;
  top.Pn = out.Po;
  top.epsilon_t = -section::kEpsCu;
  top.phi = phi_c;
  top.phiPn = out.phiPnMax;
  out.points.push_back(top);
  for (std::size_t ia = 0; ia < angles; ++ia) {
    const double deg = 360.0 * static_cast<double>(ia) / static_cast<double>(angles);
    const double th = deg * std::numbers::pi / 180.0;
    const double cs = std::cos(th), sn = std::sin(th);
    const double pmax = std::fabs(in.bIn / 2 * cs) + std::fabs(in.hIn / 2 * sn);
    const double tmax = 2.0 * pmax;
    for (std::size_t k = 1; k <= depths; ++k) {
      const double c = tmax / beta1 * static_cast<double>(k) / static_cast<double>(depths);
      const double a = std::min(beta1 * c, tmax);
      double area = 0.0, cx = 0.0, cy = 0.0;
      clipped_block(in.bIn, in.hIn, cs, sn, pmax, a, area, cx, cy);
      double pn = 0.85 * in.fcPsi * area;
      double mx = pn * cy, my = pn * cx;
      double t_ext = 0.0;
      for (const SurfaceBar& bar : in.bars) {
        const double X = bar.xIn - in.bIn / 2, Y = in.hIn / 2 - bar.depthIn;
        const double t = pmax - (X * cs + Y * sn);
        if (bar.areaIn2 > 0.0) t_ext = std::max(t_ext, t);
        const double fs = std::clamp(es * section::kEpsCu * (c - t) / c, -in.fyPsi, fyc);
        double f = bar.areaIn2 * fs;
        if (t < a) f -= 0.85 * in.fcPsi * bar.areaIn2;
        pn += f;
        mx += f * Y;
        my += f * X;
      }
      const double eps_t = section::kEpsCu * (t_ext - c) / c;
      SurfacePoint p;
      p.angleDeg = deg;
      p.c = c;
      p.Pn = pn / kLbPerKip;
      p.Mnx = mx / kLbInPerKipFt;
      p.Mny = my / kLbInPerKipFt;
      p.epsilon_t = eps_t;
      p.phi = section::phi_for_strain(eps_t, eps_ty, in.confinement, ed);
      p.phiPn = std::min(p.phi * pn, phi_pn_max) / kLbPerKip;
      p.phiMnx = p.phi * p.Mnx;
      p.phiMny = p.phi * p.Mny;
      out.points.push_back(p);
    }
  }
  SurfacePoint bottom;
  bottom.c = 0.0;
  double mx = 0.0, my = 0.0;
  for (const SurfaceBar& bar : in.bars) {
    mx -= bar.areaIn2 * in.fyPsi * (in.hIn / 2 - bar.depthIn);
    my -= bar.areaIn2 * in.fyPsi * (bar.xIn - in.bIn / 2);
  }
  bottom.Pn = -out.Pnt;
  bottom.Mnx = mx / kLbInPerKipFt;
  bottom.Mny = my / kLbInPerKipFt;
  bottom.phi = 0.9;
  bottom.phiPn = -out.phiPnt;
  bottom.phiMnx = 0.9 * bottom.Mnx;
  bottom.phiMny = 0.9 * bottom.Mny;
  out.points.push_back(bottom);
  return out;
}

}  // namespace pv::calc::concrete

PV_CALC_EXPORT(aci318_14_generate_3d_interaction_surface, concrete::generate_3d_interaction_surface, concrete::aci318_14)
PV_CALC_EXPORT(aci318_19_generate_3d_interaction_surface, concrete::generate_3d_interaction_surface, concrete::aci318_19)
PV_CALC_EXPORT(aci318_25_generate_3d_interaction_surface, concrete::generate_3d_interaction_surface, concrete::aci318_25)
