#include "wood/member_common.hpp"

#include <algorithm>
#include <cmath>

#include "common/number_text.hpp"
#include "wood/ranges.hpp"

namespace pv::calc::wood {

std::optional<std::string_view> first_bad(std::initializer_list<NamedInput> inputs) {
  for (const NamedInput& in : inputs) {
    if (!std::isfinite(in.value) || in.value < 0.0) return in.key;
  }
  return std::nullopt;
}

std::optional<std::string_view> first_bad_override(const std::optional<WoodOverrides>& o) {
  if (!o) return std::nullopt;
  const std::pair<std::string_view, const std::optional<double>*> factors[] = {
      {"overrides.cm", &o->cm},         {"overrides.ct", &o->ct},       {"overrides.ci", &o->ci},
      {"overrides.cr", &o->cr},         {"overrides.cfu", &o->cfu},     {"overrides.cf", &o->cf},
      {"overrides.cdOverride", &o->cdOverride}, {"overrides.cmPerp", &o->cmPerp},
      {"overrides.cmE", &o->cmE},       {"overrides.ctE", &o->ctE},     {"overrides.ciE", &o->ciE},
      {"overrides.cvr", &o->cvr}};
  for (const auto& [key, f] : factors) {
    if (*f && (!std::isfinite(**f) || **f < 0.0)) return key;
  }
  return std::nullopt;
}

namespace {
std::optional<std::string> named(std::optional<std::string_view> key) {
  return key ? std::optional<std::string>(std::string(*key)) : std::nullopt;
}
std::optional<std::string> demand_then(double demand, std::string_view demand_key,
                                       std::optional<std::string_view> other, const std::optional<WoodOverrides>& o) {
  if (!std::isfinite(demand)) return std::string(demand_key);
  if (other) return std::string(*other);
  return named(first_bad_override(o));
}
}  // namespace

std::optional<std::string> first_bad_input(const BendingParams& p) {
  auto bad = demand_then(p.demand, "demand",
                         first_bad({{"cd", p.cd},
                                    {"b", p.b},
                                    {"d", p.d},
                                    {"sx", p.sx},
                                    {"fb", p.fb},
                                    {"emin", p.emin},
                                    {"eminY", p.eminY.value_or(0.0)},
                                    {"unbracedLengthFt", p.unbracedLengthFt.value_or(0.0)},
                                    {"lengthFeet", p.lengthFeet}}),
                         p.overrides);
  if (bad || !p.bracing) return bad;
  if (p.bracing->all_spans && p.bracing->all_spans->kind == AllSpansKind::LengthFt &&
      (!std::isfinite(p.bracing->all_spans->lengthFt) || p.bracing->all_spans->lengthFt < 0.0)) {
    return "bracing.all_spans.LengthFt";
  }
  for (std::size_t i = 0; i < p.bracing->per_span.size(); ++i) {
    const WoodSpanBracing& s = p.bracing->per_span[i];
    if (s.kind == SpanBracingKind::LengthFt && (!std::isfinite(s.lengthFt) || s.lengthFt < 0.0)) {
      return "bracing.per_span[" + std::to_string(i) + "].LengthFt";
    }
  }
  return std::nullopt;
}

std::optional<std::string> first_bad_input(const ShearParams& p) {
  return demand_then(p.demand, "demand",
                     first_bad({{"cd", p.cd}, {"b", p.b}, {"d", p.d}, {"a", p.a}, {"fv", p.fv}, {"nSpans", p.nSpans}}),
                     p.overrides);
}

std::optional<std::string> first_bad_input(const BearingParams& p) {
  return demand_then(p.rPerp, "rPerp",
                     first_bad({{"bearingLengthIn", p.bearingLengthIn}, {"b", p.b}, {"fcPerp", p.fcPerp}}), p.overrides);
}

std::optional<std::string> first_bad_input(const CompressionParams& p) {
  return demand_then(p.pu, "pu",
                     first_bad({{"cd", p.cd},
                                {"a", p.a},
                                {"b", p.b},
                                {"d", p.d},
                                {"fc", p.fc},
                                {"emin", p.emin},
                                {"eminY", p.eminY.value_or(0.0)},
                                {"lexFt", p.lexFt.value_or(0.0)},
                                {"leyFt", p.leyFt.value_or(0.0)},
                                {"plyCount", p.plyCount}}),
                     p.overrides);
}

std::optional<std::string> first_bad_input(const WoodShorteningInput& p) {
  return demand_then(p.pu, "pu",
                     first_bad({{"heightFeet", p.heightFeet}, {"a", p.a}, {"e", p.e}, {"shorteningRatio", p.shorteningRatio}}),
                     std::nullopt);
}

std::string bad_input_note(std::string_view key) {
  return "The check is not made: `" + std::string(key) + "` is not a finite, non-negative number.";
}

namespace {
constexpr std::string_view kMemberTypes[] = {"DIM", "TIMBER", "GLB", "GLULAM", "SCL"};
constexpr std::string_view kSizeClasses[] = {"DIM", "BS", "PT", "TIMBER", "DECK", "GLB", "SCL"};

template <std::size_t N>
bool known(std::string_view text, const std::string_view (&list)[N]) {
  for (std::string_view k : list)
    if (equals_ignore_case(k, text)) return true;
  return false;
}
template <std::size_t N>
std::string listed(const std::string_view (&list)[N]) {
  std::string out;
  for (std::string_view k : list) out += (out.empty() ? "\"" : ", \"") + std::string(k) + "\"";
  return out;
}
}  // namespace

Guard& guard_member_type(Guard& g, std::string_view member_type, const std::optional<std::string>& size_class) {
  if (member_type.empty()) {
    g.require(false, "`memberType` must be given: one of " + listed(kMemberTypes) + ".");
  } else if (!known(member_type, kMemberTypes)) {
    g.require(false, "`memberType` \"" + std::string(member_type) + "\" is not one of " + listed(kMemberTypes) + ".");
  }
  if (size_class && !known(*size_class, kSizeClasses)) {
    g.require(false, "`sizeClass` \"" + *size_class + "\" is not one of " + listed(kSizeClasses) + ".");
  }
  return g;
}

Guard& guard_value(Guard& g, std::string_view key, double x) {
  if (x != 0.0) g.in_range(key, x, range_of(kWoodRanges, key));
  return g;
}

Guard& guard_factors(Guard& g, double cd, const std::optional<WoodOverrides>& o, const NdsEdition& ed,
                     std::string_view prefix) {
  const std::string table_232 = ed.ref("§2.3.2, Table 2.3.2");
  if (cd != 0.0) g.factor("cd", cd, kLoadDuration, table_232);
  if (!o) return g;
  auto key = [&](std::string_view name) { return std::string(prefix) + std::string(name); };
  if (o->cdOverride && *o->cdOverride != 0.0) g.factor(key("cdOverride"), *o->cdOverride, kLoadDuration, table_232);
  // λ that is not positive is not used (λ then follows from CD); a larger one is refused.
  if (o->lambda && *o->lambda > 0.0) g.factor(key("lambda"), *o->lambda, kTimeEffect, ed.ref("Table N3"));
  const std::pair<std::string_view, const std::optional<double>*> reductions[] = {
      {"cm", &o->cm},   {"ct", &o->ct},   {"ci", &o->ci},   {"cmPerp", &o->cmPerp},
      {"cmE", &o->cmE}, {"ctE", &o->ctE}, {"ciE", &o->ciE}, {"cvr", &o->cvr}};
  for (const auto& [name, f] : reductions) g.factor(key(name), *f, kReduction);
  g.factor(key("cr"), o->cr, kRepetitive, ed.ref("§4.3.9"));
  g.factor(key("cfu"), o->cfu, kFlatUse);
  g.factor(key("cf"), o->cf, kSizeFactor);
  if (o->cvScl && *o->cvScl > 0.0) g.factor(key("cvScl"), *o->cvScl, kCompositeVolume);
  return g;
}

Guard& guard_repetitive(Guard& g, const std::optional<WoodOverrides>& o, std::string_view member_type,
                        const std::optional<std::string>& size_class, double b, double d, const NdsEdition& ed) {
  if (!o || !o->cr) return g;
  const double cr = *o->cr;
  const std::string_view key = "overrides.cr";
  // A size class refines "DIM": beams and stringers, posts and timbers are timbers.
  const bool dim = equals_ignore_case(member_type, "DIM");
  auto sized = [&](std::string_view c) { return dim && size_class && equals_ignore_case(*size_class, c); };
  const bool scl = equals_ignore_case(member_type, "SCL") || sized("SCL");
  const bool glulam = is_glulam(member_type) || sized("GLB");
  const bool timber = equals_ignore_case(member_type, "TIMBER") || sized("BS") || sized("PT") || sized("TIMBER");
  if (scl) return g.factor(key, cr, kRepetitiveScl, ed.ref("§8.3.7"));
  const std::string where = " Cr is for dimension lumber 2 to 4 in thick (" + ed.ref("§4.3.9") +
                            ") and structural composite lumber (" + ed.ref("§8.3.7") + ").";
  // A factor of 1 is no factor at all.
  if (cr == 1.0) return g;
  auto refuse = [&](const std::string& member) -> Guard& {
    return g.require(false, "`" + std::string(key) + "` = " + shortest_decimal(cr) + " is given, but " + member +
                                " takes no repetitive-member factor." + where);
  };
  if (glulam) return refuse("glulam (" + ed.ref("Table 5.3.1") + ")");
  if (timber) return refuse("a timber");
  if (!dim) return g;  // an unknown member type is refused by its own guard
  const double thickness = std::min(b, d);
  if (thickness > kRepetitiveThickestIn) {
    return refuse("lumber " + shortest_decimal(thickness) + " in thick");
  }
  return g.factor(key, cr, kRepetitive, ed.ref("§4.3.9"));
}

Guard& guard_section(Guard& g, double b, double d, double sx, double area) {
  // Tabulated properties are rounded: the shared allowance for printed values applies.
  if (b > 0.0 && d > 0.0 && sx > 0.0 && !within_printed(sx, b * d * d / 6.0)) {
    g.require(false, "`sx` = " + shortest_decimal(sx) + " in³ is more than b d²/6 = " +
                         shortest_decimal(std::round(b * d * d / 6.0 * 100.0) / 100.0) +
                         " in³ of the section's " + shortest_decimal(b) + " × " + shortest_decimal(d) +
                         " in rectangle; are b and d swapped?");
  }
  if (b > 0.0 && d > 0.0 && area > 0.0 && !within_printed(area, b * d)) {
    g.require(false, "`a` = " + shortest_decimal(area) + " in² is more than b d = " +
                         shortest_decimal(std::round(b * d * 100.0) / 100.0) + " in² of the section.");
  }
  return g;
}

}  // namespace pv::calc::wood
