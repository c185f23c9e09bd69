#include "wasm/records.hpp"

#include "wasm/decode.hpp"

namespace pv::calc::wasm {

using namespace pv::calc::wood;
using namespace pv::calc::foundations;

namespace {

template <typename T>
Result<T> done(RecordReader& r, T&& out) {
  auto ok = r.finish();
  if (!ok.ok()) return ok.take_error();
  return std::forward<T>(out);
}

// A variant carrying a length: {"LengthFt": 12}.
Result<double> length_payload(const EnumSelection& sel) {
  if (sel.payload == nullptr) return make_error("invalid type: unit variant, expected newtype variant");
  return decode_number(*sel.payload);
}

Result<WoodAllSpans> decode_all_spans(const Value& v) {
  PV_CALC_TRY(sel, decode_enum(v, "WoodAllSpans", {"FullyBraced", "TopFlangeBraced", "BottomFlangeBraced", "LengthFt"}));
  WoodAllSpans out;
  if (sel.variant == "LengthFt") {
    PV_CALC_TRY(len, length_payload(sel));
    out.kind = AllSpansKind::LengthFt;
    out.lengthFt = len;
  } else if (sel.variant == "FullyBraced") {
    out.kind = AllSpansKind::FullyBraced;
  } else if (sel.variant == "TopFlangeBraced") {
    out.kind = AllSpansKind::TopFlangeBraced;
  } else {
    out.kind = AllSpansKind::BottomFlangeBraced;
  }
  return out;
}

Result<WoodSpanBracing> decode_span_bracing(const Value& v) {
  PV_CALC_TRY(sel, decode_enum(v, "WoodSpanBracing",
                               {"FullyBraced", "FullyUnbraced", "TopFlangeBraced", "BottomFlangeBraced", "LengthFt"}));
  WoodSpanBracing out;
  if (sel.variant == "LengthFt") {
    PV_CALC_TRY(len, length_payload(sel));
    out.kind = SpanBracingKind::LengthFt;
    out.lengthFt = len;
  } else if (sel.variant == "FullyBraced") {
    out.kind = SpanBracingKind::FullyBraced;
  } else if (sel.variant == "FullyUnbraced") {
    out.kind = SpanBracingKind::FullyUnbraced;
  } else if (sel.variant == "TopFlangeBraced") {
    out.kind = SpanBracingKind::TopFlangeBraced;
  } else {
    out.kind = SpanBracingKind::BottomFlangeBraced;
  }
  return out;
}

Result<MomentSign> decode_moment_sign(const Value& v) {
  PV_CALC_TRY(sel, decode_enum(v, "MomentSign", {"Positive", "Negative", "Mixed", "Zero"}));
  if (sel.variant == "Positive") return MomentSign::Positive;
  if (sel.variant == "Negative") return MomentSign::Negative;
  if (sel.variant == "Mixed") return MomentSign::Mixed;
  return MomentSign::Zero;
}

}  // namespace

Result<WoodOverrides> decode_wood_overrides(const Value& v) {
  RecordReader r(v, "WoodOverrides");
  WoodOverrides o;
  r.opt_number("cm", o.cm);
  r.opt_number("ct", o.ct);
  r.opt_number("ci", o.ci);
  r.opt_number("cr", o.cr);
  r.opt_number("cfu", o.cfu);
  r.opt_number("cf", o.cf);
  r.opt_number("cdOverride", o.cdOverride);
  r.opt_number("cmPerp", o.cmPerp);
  r.opt_number("cmE", o.cmE);
  r.opt_number("ctE", o.ctE);
  r.opt_number("ciE", o.ciE);
  r.opt_number("cvr", o.cvr);
  r.opt_number("lambda", o.lambda);
  r.opt_number("cvScl", o.cvScl);
  return done(r, std::move(o));
}

Result<WoodBracing> decode_wood_bracing(const Value& v) {
  PV_CALC_TRY(sel, decode_enum(v, "WoodBracing", {"Full", "None", "Detailed"}));
  WoodBracing out;
  if (sel.variant == "Full") {
    out.kind = BracingKind::Full;
  } else if (sel.variant == "None") {
    out.kind = BracingKind::None;
  } else {
    out.kind = BracingKind::Detailed;
    if (sel.payload == nullptr) return make_error("invalid type: unit variant, expected struct variant");
    RecordReader r(*sel.payload, "WoodBracing::Detailed");
    r.opt_nested("all_spans", out.all_spans, decode_all_spans);
    r.list("per_span", out.per_span, decode_span_bracing);
    PV_CALC_TRY(ok, r.finish());
    (void)ok;
  }
  return out;
}

Result<BendingParams> decode_bending_params(const Value& v) {
  RecordReader r(v, "BendingParams");
  BendingParams p;
  r.number("demand", p.demand);
  r.text("comboName", p.comboName);
  r.number("cd", p.cd);
  r.number("b", p.b);
  r.number("d", p.d);
  r.number("sx", p.sx);
  r.number("fb", p.fb);
  r.number("emin", p.emin);
  r.opt_number("eminY", p.eminY);
  r.text("methodology", p.methodology);
  r.text("memberType", p.memberType);
  r.opt_text("sizeClass", p.sizeClass);
  r.opt_text("grade", p.grade);
  r.opt_text("species", p.species);
  r.opt_nested("bracing", p.bracing, decode_wood_bracing);
  r.opt_number("unbracedLengthFt", p.unbracedLengthFt);
  r.number("lengthFeet", p.lengthFeet);
  r.opt_nested("momentSign", p.momentSign, decode_moment_sign);
  r.opt_nested("overrides", p.overrides, decode_wood_overrides);
  return done(r, std::move(p));
}

Result<ShearParams> decode_shear_params(const Value& v) {
  RecordReader r(v, "ShearParams");
  ShearParams p;
  r.number("demand", p.demand);
  r.text("comboName", p.comboName);
  r.number("cd", p.cd);
  r.number("b", p.b);
  r.number("d", p.d);
  r.number("a", p.a);
  r.number("fv", p.fv);
  r.text("methodology", p.methodology);
  r.number("nSpans", p.nSpans);
  r.opt_nested("overrides", p.overrides, decode_wood_overrides);
  return done(r, std::move(p));
}

Result<BearingParams> decode_bearing_params(const Value& v) {
  RecordReader r(v, "BearingParams");
  BearingParams p;
  r.number("rPerp", p.rPerp);
  r.number("bearingLengthIn", p.bearingLengthIn);
  r.flag("bearingAtMemberEnd", p.bearingAtMemberEnd);
  r.number("b", p.b);
  r.number("fcPerp", p.fcPerp);
  r.text("comboName", p.comboName);
  r.text("methodology", p.methodology);
  r.opt_nested("overrides", p.overrides, decode_wood_overrides);
  return done(r, std::move(p));
}

Result<WoodShorteningInput> decode_wood_shortening_input(const Value& v) {
  RecordReader r(v, "WoodShorteningInput");
  WoodShorteningInput p;
  r.number("pu", p.pu, Need::Required);
  r.number("heightFeet", p.heightFeet, Need::Required);
  r.number("a", p.a, Need::Required);
  r.number("e", p.e, Need::Required);
  r.number("shorteningRatio", p.shorteningRatio);
  r.text("comboName", p.comboName);
  return done(r, std::move(p));
}

Result<CompressionParams> decode_compression_params(const Value& v) {
  RecordReader r(v, "CompressionParams");
  CompressionParams p;
  r.number("pu", p.pu);
  r.text("comboName", p.comboName);
  r.number("cd", p.cd);
  r.number("a", p.a);
  r.number("b", p.b);
  r.number("d", p.d);
  r.number("fc", p.fc);
  r.number("emin", p.emin);
  r.opt_number("eminY", p.eminY);
  r.text("methodology", p.methodology);
  r.text("memberType", p.memberType);
  r.opt_text("sizeClass", p.sizeClass);
  r.opt_text("grade", p.grade);
  r.opt_text("species", p.species);
  r.number("lexFt", p.lexFt);
  r.number("leyFt", p.leyFt);
  r.number("plyCount", p.plyCount);
  r.opt_text("plyConnectionType", p.plyConnectionType);
  r.opt_nested("overrides", p.overrides, decode_wood_overrides);
  return done(r, std::move(p));
}

Result<FoundationConcentricInput> decode_concentric_input(const Value& v) {
  RecordReader r(v, "FoundationConcentricInput");
  FoundationConcentricInput p;
  r.number("p", p.p);
  r.number("b", p.b);
  r.number("l", p.l);
  r.number("qAllow", p.qAllow);
  r.text("comboName", p.comboName);
  return done(r, std::move(p));
}

Result<EccentricParams> decode_eccentric_params(const Value& v) {
  RecordReader r(v, "EccentricParams");
  EccentricParams p;
  r.number("p", p.p);
  r.number("ex", p.ex);
  r.number("ey", p.ey);
  r.number("b", p.b);
  r.number("l", p.l);
  r.number("qAllow", p.qAllow);
  r.text("comboName", p.comboName);
  return done(r, std::move(p));
}

Result<FoundationOverturningInput> decode_overturning_input(const Value& v) {
  RecordReader r(v, "FoundationOverturningInput");
  FoundationOverturningInput p;
  r.number("p", p.p);
  r.number("mx", p.mx);
  r.number("my", p.my);
  r.number("b", p.b);
  r.number("l", p.l);
  r.number("sf", p.sf);
  r.text("comboName", p.comboName);
  return done(r, std::move(p));
}

Result<FoundationSlidingInput> decode_sliding_input(const Value& v) {
  RecordReader r(v, "FoundationSlidingInput");
  FoundationSlidingInput p;
  r.number("p", p.p);
  r.number("v", p.v);
  r.number("mu", p.mu);
  r.number("sf", p.sf);
  r.text("comboName", p.comboName);
  return done(r, std::move(p));
}

Result<PoleEmbedmentParams> decode_pole_embedment_params(const Value& v) {
  RecordReader r(v, "PoleEmbedmentParams");
  PoleEmbedmentParams p;
  r.number("p", p.p);
  r.number("h", p.h);
  r.number("b", p.b);
  r.number("s1PerFt", p.s1PerFt);
  r.flag("constrained", p.constrained);
  r.flag("isolated", p.isolated);
  r.number("providedDepthFt", p.providedDepthFt);
  r.number("axialLoadLb", p.axialLoadLb);
  r.number("verticalBearingPsf", p.verticalBearingPsf);
  r.number("bearingAreaFt2", p.bearingAreaFt2);
  return done(r, std::move(p));
}

}  // namespace pv::calc::wasm
