#include "demand/anchor_group.hpp"

#include <algorithm>
#include <cmath>


namespace pv::calc::demand {

value::Result<Object> decompose(const std::vector<AnchorPoint>& anchors, const AnchorDemand& d,
                                const std::string& export_name) {
  const std::string cannot = export_name + ": the anchor layout cannot resist the ";
  if (anchors.empty()) return value::Error{cannot + "moment about x"};

  const double n = static_cast<double>(anchors.size());
  double xc = 0, yc = 0;
  for (const auto& a : anchors) {
    xc += a.xIn / n;
    yc += a.yIn / n;
  }
  double sxx = 0, syy = 0, sxy = 0;  // sums of x'^2, y'^2, x'y' about the centroid
  for (const auto& a : anchors) {
    const double x = a.xIn - xc, y = a.yIn - yc;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
  }
  const double srr = sxx + syy;
  if (!(srr > 0.0)) {
    // One anchor, or all at one point: no lever arm at all.
    if (d.mxLbIn != 0.0) return value::Error{cannot + "moment about x"};
    if (d.myLbIn != 0.0) return value::Error{cannot + "moment about y"};
    if (d.tLbIn != 0.0) return value::Error{cannot + "torsion"};
  }

  // Tension plane T = N/n + b y' + c x' with sum(T y') = Mx and sum(T x') = My; about principal
  // axes (sxy = 0) this is N/n + Mx y'/sum(y'^2) + My x'/sum(x'^2).
  double b = 0, c = 0;
  const double det = syy * sxx - sxy * sxy;
  if (det > 1e-12 * srr * srr) {
    b = (d.mxLbIn * sxx - d.myLbIn * sxy) / det;
    c = (d.myLbIn * syy - d.mxLbIn * sxy) / det;
  } else if (srr > 0.0) {
    // All anchors on one line through the centroid, direction u: T = N/n + k (u . r'); the
    // moment about the line itself has no lever arm.
    double ux = sxx, uy = sxy;
    if (!(sxx > 1e-12 * srr)) {
      ux = 0.0;
      uy = 1.0;
    }
    const double norm = std::hypot(ux, uy);
    ux /= norm;
    uy /= norm;
    const double scale = std::fabs(d.mxLbIn) + std::fabs(d.myLbIn);
    if (std::fabs(d.mxLbIn * ux - d.myLbIn * uy) > 1e-9 * scale) {
      const bool about_x = std::fabs(uy) < 1e-9 ? d.mxLbIn != 0.0 : !(std::fabs(ux) < 1e-9) || d.myLbIn == 0.0;
      return value::Error{cannot + (about_x ? "moment about x" : "moment about y")};
    }
    const double k = (d.mxLbIn * uy + d.myLbIn * ux) / srr;
    b = k * uy;
    c = k * ux;
  }

  std::vector<Object> list;
  list.reserve(anchors.size());
  double sum_t = 0, max_t = 0, max_v = 0, sx = 0, sy = 0, cx = 0, cy = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    const double x = anchors[i].xIn - xc, y = anchors[i].yIn - yc;
    const double axial = d.nLb / n + b * y + c * x;
    const double tension = std::max(0.0, axial);
    const double vx = d.vxLb / n - (srr > 0.0 ? d.tLbIn * y / srr : 0.0);
    const double vy = d.vyLb / n + (srr > 0.0 ? d.tLbIn * x / srr : 0.0);
    const double v = std::hypot(vx, vy);
    if (axial > 0.0) {
      ++count;
      sum_t += tension;
      sx += tension * anchors[i].xIn;
      sy += tension * anchors[i].yIn;
      cx += anchors[i].xIn;
      cy += anchors[i].yIn;
    }
    max_t = std::max(max_t, tension);
    max_v = std::max(max_v, v);
    Object a;
    a.num("index", static_cast<double>(i)).num("axialLb", axial).num("tensionLb", tension).num("vxLb", vx)
        .num("vyLb", vy).num("shearLb", v);
    list.push_back(std::move(a));
  }
  // e'N: the tension resultant's distance from the centroid of the anchors in tension.
  double enx = 0, eny = 0;
  if (count > 0 && sum_t > 0.0) {
    const double k = static_cast<double>(count);
    enx = std::fabs(sx / sum_t - cx / k);
    eny = std::fabs(sy / sum_t - cy / k);
  }
  Object out;
  out.list("anchors", std::move(list)).num("tensionAnchorCount", static_cast<double>(count)).num("sumTensionLb", sum_t)
      .num("maxTensionLb", max_t).num("eNxIn", enx).num("eNyIn", eny).num("sumShearLb", std::hypot(d.vxLb, d.vyLb))
      .num("maxShearLb", max_v).str("combo", d.comboName);
  return out;
}

}  // namespace pv::calc::demand
