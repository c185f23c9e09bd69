// Service-condition factors: wet service CM (the Supplement's table footnotes), temperature Ct
// (Table 2.3.3) and incising Ci (Table 4.3.8), per reference value. When no factor can be
// given the answer says why (`refusal`) and every factor is 1.0, never to be applied silently.
#include <cmath>

#include "common/number_text.hpp"

#include "common/export.hpp"
#include "wood/member_common.hpp"
#include "wood/member_records.hpp"
#include "wood/size_factor.hpp"

namespace pv::calc::wood {

namespace {

enum class SizeClass { unknown, dim, timber, deck, glulam, scl };

SizeClass size_class_of(std::string_view s) {
  if (equals_ignore_case(s, "DIM")) return SizeClass::dim;
  if (equals_ignore_case(s, "BS") || equals_ignore_case(s, "PT") || equals_ignore_case(s, "TIMBER")) {
    return SizeClass::timber;
  }
  if (equals_ignore_case(s, "DECK")) return SizeClass::deck;
  if (equals_ignore_case(s, "GLB")) return SizeClass::glulam;
  if (equals_ignore_case(s, "SCL")) return SizeClass::scl;
  return SizeClass::unknown;
}

// A stress for a note, to two decimals at most.
std::string number_text(double x) { return shortest_decimal(std::round(x * 100.0) / 100.0); }

// The size factor of dimension lumber, as the member checks form it.
std::optional<double> dimension_size_factor(const ServiceConditionParams& p, SizedProperty property) {
  SizedMember m{"DIM", std::nullopt, std::nullopt, std::nullopt, p.b, p.d};
  if (!p.species.empty()) m.species = p.species;
  if (!p.grade.empty()) m.grade = p.grade;
  return size_factor(m, property);
}

// Fb size factor of decking, by its thickness (Table 4E).
double decking_size_factor(double b) {
  if (b <= 2.0) return 1.10;
  if (b <= 3.0) return 1.04;
  return 1.00;
}

struct Wet {
  PropertyFactors f;
  std::string basis;
};

}  // namespace

ServiceConditionFactors service_condition_factors(const ServiceConditionParams& p, const NdsEdition& ed) {
  ServiceConditionFactors out;
  std::vector<std::string> refusals;
  const std::string supplement = "NDS " + std::string(ed.year) + " Supplement";

  const SizeClass cls = size_class_of(p.sizeClass);
  const std::optional<std::string> species = p.species.empty() ? std::nullopt : std::optional(p.species);

  // Wet service.
  bool wet = false;
  if (p.moisture.empty()) {
    out.missing.push_back("moisture");
  } else if (equals_ignore_case(p.moisture, "Wet")) {
    wet = true;
  } else if (!equals_ignore_case(p.moisture, "Dry")) {
    refusals.push_back("The moisture condition \"" + p.moisture + "\" is neither Dry nor Wet.");
  }
  if (!wet) {
    out.cmBasis = "Dry service: CM = 1.0.";
  } else {
    switch (cls) {
      case SizeClass::dim:
      case SizeClass::deck: {
        const bool deck = cls == SizeClass::deck;
        const std::string table = deck ? "Table 4E" : (is_southern_pine(species) ? "Table 4B" : "Table 4A");
        out.cm = deck ? PropertyFactors{0.85, 1.0, 1.0, 0.67, 1.0, 0.9} : PropertyFactors{0.85, 1.0, 0.97, 0.67, 0.8, 0.9};
        out.cmBasis = supplement + " " + table + ", wet service factors.";
        // Low-strength lumber keeps its full value: Fb·CF ≤ 1150 psi, Fc·CF ≤ 750 psi.
        if (!(p.b > 0.0) || !(p.d > 0.0)) {
          out.notes.push_back("Without the section (b, d) the size factor is unknown, so CM for Fb" +
                              std::string(deck ? "" : " and Fc") + " keeps its wet value.");
        } else {
          const std::optional<double> cf_b = deck ? decking_size_factor(p.b) : dimension_size_factor(p, SizedProperty::Fb);
          const std::optional<double> cf_c = dimension_size_factor(p, SizedProperty::Fc);
          if (!cf_b) {
            out.notes.push_back("The grade \"" + p.grade + "\" comes only 2 to 4 in wide, so the size factor is unknown "
                                "and CM for Fb and Fc keeps its wet value.");
          } else if (p.fb > 0.0) {
            const double fb_cf = p.fb * *cf_b;
            if (fb_cf <= 1150.0) {
              out.cm.fb = 1.0;
              out.notes.push_back("Fb·CF = " + number_text(fb_cf) + " psi is not above 1150 psi, so CM for Fb is 1.0.");
            }
          } else {
            out.notes.push_back("Without Fb the exception Fb·CF ≤ 1150 psi cannot be judged, so CM for Fb is 0.85.");
          }
          if (!deck && cf_c) {
            if (p.fc > 0.0) {
              const double fc_cf = p.fc * *cf_c;
              if (fc_cf <= 750.0) {
                out.cm.fc = 1.0;
                out.notes.push_back("Fc·CF = " + number_text(fc_cf) + " psi is not above 750 psi, so CM for Fc is 1.0.");
              }
            } else {
              out.notes.push_back("Without Fc the exception Fc·CF ≤ 750 psi cannot be judged, so CM for Fc is 0.8.");
            }
          }
        }
        if (deck) out.notes.push_back("Decking carries no Ft, Fv or Fc; their factors are given as 1.0.");
        break;
      }
      case SizeClass::timber:
        out.cm = PropertyFactors{1.0, 1.0, 1.0, 0.67, 0.91, 1.0};
        out.cmBasis = supplement + " Table 4D, wet service factors.";
        break;
      case SizeClass::glulam:
        out.cm = PropertyFactors{0.8, 0.8, 0.875, 0.53, 0.73, 0.833};
        out.cmBasis = supplement + " Table 5A, wet service factors.";
        break;
      case SizeClass::scl:
        refusals.push_back("Wet-service factors of structural composite lumber are the manufacturer's; none are "
                           "given here.");
        break;
      case SizeClass::unknown:
        refusals.push_back(p.sizeClass.empty()
                               ? std::string("No size class was given, so no wet-service factor can be chosen.")
                               : "The size class \"" + p.sizeClass + "\" is not known, so no wet-service factor "
                                 "can be chosen.");
        break;
    }
  }

  // Temperature: Ft and E take 0.9 above 100 °F; the others depend on the moisture too.
  std::string band = p.temperatureBand;
  if (band.empty()) {
    out.missing.push_back("temperatureBand");
    band = "T100";
  }
  const std::string table_233 = "NDS " + std::string(ed.year) + " Table 2.3.3";
  if (equals_ignore_case(band, "T100")) {
    out.ctBasis = table_233 + ", T ≤ 100 °F: Ct = 1.0.";
  } else if (equals_ignore_case(band, "T125") || equals_ignore_case(band, "T150")) {
    const bool hot = equals_ignore_case(band, "T150");
    const double others = hot ? (wet ? 0.5 : 0.7) : (wet ? 0.7 : 0.8);
    out.ct = PropertyFactors{others, 0.9, others, others, others, 0.9};
    out.ctBasis = table_233 + (hot ? ", 125 °F < T ≤ 150 °F" : ", 100 °F < T ≤ 125 °F") +
                  (wet ? ", wet service." : ", dry service.");
  } else {
    refusals.push_back("The temperature band \"" + band + "\" is not T100, T125 or T150; above 150 °F no temperature "
                       "factor can be given.");
  }

  // Incising.
  const std::string table_438 = "NDS " + std::string(ed.year) + " Table 4.3.8";
  if (auto why = refused_input(p)) {
    refusals.push_back(why->substr(kNotMade.size()));
  } else if (!p.incised) {
    out.ciBasis = "Not incised: Ci = 1.0.";
  } else {
    const bool given_strength = p.incisingFactorStrength > 0.0;
    const bool given_stiffness = p.incisingFactorStiffness > 0.0;
    if (cls == SizeClass::dim || (given_strength && given_stiffness)) {
      const double strength = given_strength ? p.incisingFactorStrength : 0.80;
      const double stiffness = given_stiffness ? p.incisingFactorStiffness : 0.95;
      out.ci = PropertyFactors{strength, strength, strength, 1.0, strength, stiffness};
      out.ciBasis = (given_strength || given_stiffness)
                        ? (given_strength && given_stiffness ? std::string("Incising factors as given.")
                                                             : table_438 + ", with the given factor in place of the "
                                                                           "table's.")
                        : table_438 + ", incised dimension lumber.";
    } else {
      refusals.push_back("Table 4.3.8 gives incising factors only for dimension lumber; for incised " +
                         (p.sizeClass.empty() ? std::string("lumber of no given size class") : p.sizeClass) +
                         " both incising factors must be given.");
    }
  }

  for (const std::string& why : refusals) {
    out.refusal = out.refusal ? *out.refusal + " " + why : why;
  }
  if (out.refusal) {
    out.cm = out.ct = out.ci = PropertyFactors{};
  }
  return out;
}

void refuse_answer(ServiceConditionFactors& out, std::string_view note) {
  if (note.starts_with(kNotMade)) note.remove_prefix(kNotMade.size());
  out.refusal = std::string(note);
  out.cm = out.ct = out.ci = PropertyFactors{};
}

}  // namespace pv::calc::wood

PV_CALC_EXPORT(nds2015_service_condition_factors, wood::service_condition_factors, wood::nds2015)
PV_CALC_EXPORT(nds2018_service_condition_factors, wood::service_condition_factors, wood::nds2018)
PV_CALC_EXPORT(nds2024_service_condition_factors, wood::service_condition_factors, wood::nds2024)
