// The anchors in tension under N, Mx and My on a rigid plate: a linear elastic distribution
// about the centroid of the whole group with every anchor active (plate bearing not modelled).
// Those with a positive force form the subgroup whose concrete strength is checked as a group.
#include <cmath>
#include <vector>

#include "common/export.hpp"
#include "concrete/anchor/checks.hpp"
#include "common/number_text.hpp"
#include "concrete/anchor/common.hpp"

namespace pv::calc::concrete::anchor {

TensionSubgroup tension_side_subgroup(const TensionSubgroupInput& in, const AnchorEdition& ed) {
  TensionSubgroup out;
  out.codeRef = ed.ref(ed.tension_eccentricity);
  const std::size_t count = in.anchors.size();
  if (count == 0) {
    out.note = "No anchors were given: the subgroup is empty.";
    return out;
  }
  // A load or coordinate that is not a number is refused by its row (refuse_answer).
  double xm = 0.0, ym = 0.0;
  for (const AnchorPoint& a : in.anchors) {
    xm += a.xIn;
    ym += a.yIn;
  }
  const double n = static_cast<double>(count);
  xm /= n;
  ym /= n;
  double sxx = 0.0, syy = 0.0, sxy = 0.0, extent = 0.0;
  for (const AnchorPoint& a : in.anchors) {
    const double dx = a.xIn - xm, dy = a.yIn - ym;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
    extent = std::max(extent, std::max(std::fabs(dx), std::fabs(dy)));
  }
  // Moments in kip-in about the centroid: My is carried by forces growing with x, Mx with y.
  const double my = 12.0 * in.myKipFt, mx = 12.0 * in.mxKipFt;
  double a = 0.0, b = 0.0;  // F = N/n + a dx + b dy
  const double det = sxx * syy - sxy * sxy;
  const double trace = sxx + syy;
  const double tiny = 1e-12 * (trace > 0.0 ? trace : 1.0);
  if (trace <= 1e-24 * (1.0 + extent * extent)) {
    if (my != 0.0 || mx != 0.0) out.note = "The anchors coincide: no moment can be carried by them; only N is distributed.";
  } else if (std::fabs(det) > tiny * trace) {
    a = (syy * my - sxy * mx) / det;
    b = (sxx * mx - sxy * my) / det;
  } else {
    // All anchors on one line: only the moment about the axis across that line is carried.
    double ux = 0.0, uy = 0.0;
    if (sxx >= syy) {
      ux = 1.0;
      uy = sxy / sxx;
    } else {
      ux = sxy / syy;
      uy = 1.0;
    }
    const double len = std::hypot(ux, uy);
    ux /= len;
    uy /= len;
    const double carried = my * ux + mx * uy;
    const double c = carried / trace;
    a = c * ux;
    b = c * uy;
    const double lost = std::fabs(-my * uy + mx * ux);
    if (lost > 1e-9 * (std::fabs(my) + std::fabs(mx))) {
      out.note = "The anchors lie on one line: the moment about that line (" + shortest_decimal(lost / 12.0) +
                 " kip-ft) cannot be carried by them and is left out.";
    }
  }
  out.forcesKip.reserve(count);
  double scale = std::fabs(in.nuKip) / n;
  for (const AnchorPoint& p : in.anchors) {
    const double f = in.nuKip / n + a * (p.xIn - xm) + b * (p.yIn - ym);
    out.forcesKip.push_back(f);
    scale = std::max(scale, std::fabs(f));
  }
  // Round-off about zero is not tension.
  const double zero = 1e-12 * scale;
  double sum = 0.0, sx = 0.0, sy = 0.0, cx = 0.0, cy = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(out.forcesKip[i] > zero)) continue;
    out.indices.push_back(value::Index{i});
    sum += out.forcesKip[i];
    sx += out.forcesKip[i] * in.anchors[i].xIn;
    sy += out.forcesKip[i] * in.anchors[i].yIn;
    cx += in.anchors[i].xIn;
    cy += in.anchors[i].yIn;
  }
  out.totalKip = sum;
  if (out.indices.empty()) {
    if (out.note.empty()) out.note = "No anchor is in tension.";
    return out;
  }
  const double m = static_cast<double>(out.indices.size());
  out.eNxIn = sx / sum - cx / m;
  out.eNyIn = sy / sum - cy / m;
  return out;
}

}  // namespace pv::calc::concrete::anchor

PV_CALC_EXPORT(aci318_14_tension_side_subgroup, concrete::anchor::tension_side_subgroup, concrete::anchor::aci318_14)
PV_CALC_EXPORT(aci318_19_tension_side_subgroup, concrete::anchor::tension_side_subgroup, concrete::anchor::aci318_19)
PV_CALC_EXPORT(aci318_25_tension_side_subgroup, concrete::anchor::tension_side_subgroup, concrete::anchor::aci318_25)
