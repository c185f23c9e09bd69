#include "solver/analyze_frame.hpp"

#include "common/export.hpp"
#include "common/number_text.hpp"
#include "common/guard.hpp"
#include "solver/field_path.hpp"
#include "solver/stiffness2d.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace pv::calc::solver {

namespace {

std::string n2s(std::size_t n) { return std::to_string(n); }

value::Result<bool> validate(const FrameAnalyzeInput& in) {
  const std::size_t n = in.nodes.size();
  for (std::size_t e = 0; e < in.elements.size(); ++e) {
    const auto& el = in.elements[e];
    if (el.nodeI >= n || el.nodeJ >= n) {
      return value::Error{"solver_analyze_frame: element " + n2s(e) + " references node " + n2s(el.nodeI) + " or " +
                        n2s(el.nodeJ) + " but the model has " + n2s(n) + " nodes"};
    }
  }
  for (std::size_t s = 0; s < in.supports.size(); ++s) {
    if (in.supports[s].nodeIndex >= n) {
      return value::Error{"solver_analyze_frame: support " + n2s(s) + " references node " +
                        n2s(in.supports[s].nodeIndex) + " but the model has " + n2s(n) + " nodes"};
    }
  }
  for (std::size_t s = 0; s < in.springs.size(); ++s) {
    if (in.springs[s].nodeIndex >= n) {
      return value::Error{"solver_analyze_frame: spring " + n2s(s) + " references node " +
                        n2s(in.springs[s].nodeIndex) + " but the model has " + n2s(n) + " nodes"};
    }
  }
  for (std::size_t s = 0; s < in.nodalLoads.size(); ++s) {
    if (in.nodalLoads[s].nodeIndex >= n) {
      return value::Error{"solver_analyze_frame: nodal load " + n2s(s) + " references node " +
                        n2s(in.nodalLoads[s].nodeIndex) + " but the model has " + n2s(n) + " nodes"};
    }
  }
  for (std::size_t l = 0; l < in.loads.size(); ++l) {
    const auto& load = in.loads[l];
    if (load.elementIndex >= in.elements.size()) {
      return value::Error{"solver_analyze_frame: load " + n2s(l) + " references element " + n2s(load.elementIndex) +
                        " but the model has " + n2s(in.elements.size()) + " elements"};
    }
    if (load.type != "distributed" && load.type != "point" && load.type != "moment") {
      return value::Error{"solver_analyze_frame: load " + n2s(l) + " has unknown type \"" + load.type +
                        "\" (expected \"distributed\", \"point\" or \"moment\")"};
    }
  }
  std::vector<double> length(in.elements.size());
  for (std::size_t e = 0; e < in.elements.size(); ++e) {
    const auto& el = in.elements[e];
    const double dx = in.nodes[el.nodeJ].x - in.nodes[el.nodeI].x;
    const double dy = in.nodes[el.nodeJ].y - in.nodes[el.nodeI].y;
    length[e] = std::hypot(dx, dy);
    if (!(length[e] > 0.0)) return value::Error{"solver_analyze_frame: element " + n2s(e) + " has zero length"};
  }
  Guard g("solver_analyze_frame: ");
  // A load lies on its element: moving it to an end, dropping it or cutting it would analyse a
  // load the user did not give. Positions computed in floating point may pass an end by a trace.
  for (std::size_t i = 0; i < in.loads.size(); ++i) {
    const auto& l = in.loads[i];
    const double L = length[l.elementIndex];
    const double slack = 1e-9 * std::max(1.0, L);
    auto on = [&](double x) { return x >= -slack && x <= L + slack; };
    const std::string span = " must lie between 0 and the length of element " + n2s(l.elementIndex) + " (" +
                             shortest_decimal(L) + " in)";
    if (l.type == "distributed") {
      if (l.startIn == 0.0 && l.endIn == 0.0) continue;  // the whole element
      g.require(on(l.startIn), item("loads", i, "startIn") + span);
      g.require(on(l.endIn), item("loads", i, "endIn") + span);
      g.require(!(l.startIn > l.endIn), item("loads", i, "startIn") + " must not exceed endIn");
    } else {
      g.require(on(l.xIn), item("loads", i, "xIn") + span);
    }
  }
  if (!g.ok()) return value::Error{g.why()};
  return true;
}

}  // namespace

value::Result<Object> analyze_frame(const FrameAnalyzeInput& in) {
  PV_TRY(validate(in));
  stiffness2d::Model model;
  model.nodes.reserve(in.nodes.size());
  for (const auto& n : in.nodes) model.nodes.push_back({n.x, n.y});
  for (const auto& dto : in.elements) {
    model.elements.push_back({dto.nodeI, dto.nodeJ, dto.E, dto.A, dto.I, dto.releases && dto.releases->momentI,
                              dto.releases && dto.releases->momentJ});
  }
  for (const auto& s : in.supports) model.supports.push_back({s.nodeIndex, s.Rx, s.Ry, s.Mz});
  for (const auto& sp : in.springs) {
    model.springs.push_back({sp.nodeIndex, sp.kx, sp.ky, sp.kmz, sp.offsetXIn, sp.offsetYIn});
  }
  for (const auto& l : in.loads) {
    const auto kind = l.type == "distributed" ? stiffness2d::LoadKind::distributed
                      : l.type == "point"     ? stiffness2d::LoadKind::point
                                              : stiffness2d::LoadKind::moment;
    model.loads.push_back({kind, l.elementIndex, l.startIn, l.endIn, l.wStartLbIn, l.wEndLbIn, l.P, l.M, l.xIn});
  }
  for (const auto& nl : in.nodalLoads) model.nodal_loads.push_back({nl.nodeIndex, nl.Fx, nl.Fy, nl.Mz});

  const auto solved = stiffness2d::analyze(model);
  if (!solved) {
    return value::Error{"solver_analyze_frame: the frame is unstable (its stiffness matrix is singular); check the supports and releases"};
  }
  const std::vector<double>& u = solved->u;

  std::vector<Object> displacements;
  for (std::size_t n = 0; n < in.nodes.size(); ++n) {
    Object d;
    d.num("nodeIndex", static_cast<double>(n)).num("dxIn", u[3 * n]).num("dyIn", u[3 * n + 1]).num("rzRad", u[3 * n + 2]);
    displacements.push_back(std::move(d));
  }

  auto reaction_at = [&](std::size_t d) { return solved->reaction[d]; };
  std::vector<Object> reactions;
  for (const auto& s : in.supports) {
    const std::size_t o = 3 * s.nodeIndex;
    Object r;
    r.num("nodeIndex", static_cast<double>(s.nodeIndex))
        .opt_str("label", s.label)
        .num("Rx", s.Rx ? reaction_at(o) : 0.0)
        .num("Ry", s.Ry ? reaction_at(o + 1) : 0.0)
        .num("Mz", s.Mz ? reaction_at(o + 2) : 0.0);
    reactions.push_back(std::move(r));
  }
  std::vector<Object> spring_forces;
  for (const auto& sp : in.springs) {
    const std::size_t o = 3 * sp.nodeIndex;
    const double ux = u[o] - sp.offsetYIn * u[o + 2], uy = u[o + 1] + sp.offsetXIn * u[o + 2];
    Object r;
    r.num("nodeIndex", static_cast<double>(sp.nodeIndex)).num("Fx", -sp.kx * ux).num("Fy", -sp.ky * uy)
        .num("Mz", -sp.kmz * u[o + 2]);
    spring_forces.push_back(std::move(r));
  }

  const std::size_t stations =
      static_cast<std::size_t>(std::max(2.0, std::min(1001.0, std::floor(in.opts ? in.opts->stations : 11.0))));
  std::vector<Object> element_out;
  for (std::size_t idx = 0; idx < model.elements.size(); ++idx) {
    const double L = solved->length[idx];
    const stiffness2d::Vec6& f = solved->end_forces[idx];
    Object end;
    end.num("Ni", f[0]).num("Vi", f[1]).num("Mi", f[2]).num("Nj", f[3]).num("Vj", f[4]).num("Mj", f[5]);

    // Internal forces from the free body left of each station: N tension positive,
    // V the net transverse force from the left, M positive in sagging.
    std::vector<Object> list;
    double max_m = 0.0, max_v = 0.0, max_n = 0.0;
    for (std::size_t k = 0; k < stations; ++k) {
      const double x = L * static_cast<double>(k) / static_cast<double>(stations - 1);
      double V = f[1], M = f[1] * x - f[2];
      for (const auto& l : model.loads) {
        if (l.element != idx) continue;
        if (l.kind == stiffness2d::LoadKind::distributed) {
          const stiffness2d::Extent ex = stiffness2d::extent_of(l, L);
          const double top = std::min(x, ex.b);
          if (top > ex.a) {
            const double q0 = stiffness2d::w_at(l, ex.a, ex.b, ex.a), q1 = stiffness2d::w_at(l, ex.a, ex.b, top);
            const double len = top - ex.a;
            const double force = 0.5 * (q0 + q1) * len;
            // Centroid of the trapezoid from ex.a.
            const double cen = (q0 + q1) != 0.0 ? len * (q0 + 2 * q1) / (3 * (q0 + q1)) : 0.5 * len;
            V += force;
            M += force * (x - (ex.a + cen));
          }
        } else if (l.kind == stiffness2d::LoadKind::point && std::clamp(l.x, 0.0, L) <= x) {
          V -= l.p;
          M -= l.p * (x - std::clamp(l.x, 0.0, L));
        } else if (l.kind == stiffness2d::LoadKind::moment && std::clamp(l.x, 0.0, L) <= x) {
          M -= l.m;
        }
      }
      const double N = -f[0];
      max_m = std::max(max_m, std::fabs(M));
      max_v = std::max(max_v, std::fabs(V));
      max_n = std::max(max_n, std::fabs(N));
      Object st;
      st.num("xIn", x).num("N", N).num("V", V).num("M", M);
      list.push_back(std::move(st));
    }
    Object eo;
    eo.num("elementIndex", static_cast<double>(idx)).num("lengthIn", L).set("endForces", std::move(end))
        .list("stations", std::move(list)).num("maxAbsMoment", max_m).num("maxAbsShear", max_v)
        .num("maxAbsAxial", max_n);
    element_out.push_back(std::move(eo));
  }

  Object out;
  out.list("displacements", std::move(displacements))
      .list("reactions", std::move(reactions))
      .list("springReactions", std::move(spring_forces))
      .list("elements", std::move(element_out));
  return out;
}

}  // namespace pv::calc::solver

PV_CALC_EXPORT(solver_analyze_frame, solver::analyze_frame)
