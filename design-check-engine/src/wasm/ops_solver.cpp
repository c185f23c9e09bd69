// Export wrapper and record decoders of the plane-frame analysis.
#include "solver/frame_adapter.hpp"
#include "wasm/decode.hpp"
#include "wasm/exports.hpp"

namespace pv::calc::wasm {

using namespace pv::calc::solver;

namespace {

template <typename T>
Result<T> done(const RecordReader& r, T&& out) {
  auto ok = r.finish();
  if (!ok.ok()) return ok.take_error();
  return std::forward<T>(out);
}

Result<FrameNodeDto> decode_node(const Value& v) {
  RecordReader r(v, "FrameNodeDto");
  FrameNodeDto n;
  r.number("x", n.x, Need::Required);
  r.number("y", n.y, Need::Required);
  return done(r, std::move(n));
}

Result<FrameReleases> decode_releases(const Value& v) {
  RecordReader r(v, "FrameReleases");
  FrameReleases out;
  r.flag("momentI", out.momentI);
  r.flag("momentJ", out.momentJ);
  return done(r, std::move(out));
}

Result<FrameElementDto> decode_element(const Value& v) {
  RecordReader r(v, "FrameElementDto");
  FrameElementDto e;
  r.index("nodeI", e.nodeI, Need::Required);
  r.index("nodeJ", e.nodeJ, Need::Required);
  r.number("E", e.E, Need::Required);
  r.number("A", e.A, Need::Required);
  r.number("I", e.I, Need::Required);
  r.opt_nested("releases", e.releases, decode_releases);
  return done(r, std::move(e));
}

Result<FrameSupportDto> decode_support(const Value& v) {
  RecordReader r(v, "FrameSupportDto");
  FrameSupportDto s;
  r.index("nodeIndex", s.nodeIndex, Need::Required);
  r.flag("Rx", s.Rx);
  r.flag("Ry", s.Ry);
  r.flag("Mz", s.Mz);
  r.opt_text("label", s.label);
  return done(r, std::move(s));
}

Result<FrameSpringDto> decode_spring(const Value& v) {
  RecordReader r(v, "FrameSpringDto");
  FrameSpringDto s;
  r.index("nodeIndex", s.nodeIndex, Need::Required);
  r.number("kx", s.kx);
  r.number("ky", s.ky);
  r.number("kmz", s.kmz);
  r.number("offsetXIn", s.offsetXIn);
  r.number("offsetYIn", s.offsetYIn);
  return done(r, std::move(s));
}

Result<FrameLoadDto> decode_load(const Value& v) {
  RecordReader r(v, "FrameLoadDto");
  FrameLoadDto l;
  r.text("type", l.type, Need::Required);
  r.index("elementIndex", l.elementIndex, Need::Required);
  r.number("startIn", l.startIn);
  r.number("endIn", l.endIn);
  r.number("wStartLbIn", l.wStartLbIn);
  r.number("wEndLbIn", l.wEndLbIn);
  r.number("P", l.P);
  r.number("M", l.M);
  r.number("xIn", l.xIn);
  return done(r, std::move(l));
}

Result<FrameNodalLoadDto> decode_nodal_load(const Value& v) {
  RecordReader r(v, "FrameNodalLoadDto");
  FrameNodalLoadDto l;
  r.index("nodeIndex", l.nodeIndex, Need::Required);
  r.number("Fx", l.Fx);
  r.number("Fy", l.Fy);
  r.number("Mz", l.Mz);
  return done(r, std::move(l));
}

Result<FrameOptions> decode_options(const Value& v) {
  RecordReader r(v, "FrameOptions");
  FrameOptions o;
  r.number("stations", o.stations);
  return done(r, std::move(o));
}

Result<FrameAnalyzeInput> decode_frame_input(const Value& v) {
  RecordReader r(v, "FrameAnalyzeInput");
  FrameAnalyzeInput in;
  r.list("nodes", in.nodes, decode_node, Need::Required);
  r.list("elements", in.elements, decode_element, Need::Required);
  r.list("supports", in.supports, decode_support, Need::Required);
  r.list("springs", in.springs, decode_spring);
  r.list("loads", in.loads, decode_load);
  r.list("nodalLoads", in.nodalLoads, decode_nodal_load);
  r.opt_nested("opts", in.opts, decode_options);
  return done(r, std::move(in));
}

}  // namespace

Result<Value> solver_analyze_frame(const Value& argument) {
  PV_CALC_TRY(input, decode_frame_input(argument));
  return analyze_frame(input);
}

}  // namespace pv::calc::wasm
