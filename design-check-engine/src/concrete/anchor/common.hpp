#pragma once
// Anchorage to concrete: the edition tables and the pieces the checks share (the strength
// reduction factors, the concrete strength limit, input screening, the not-made answer).

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "common/check_result.hpp"
#include "concrete/anchor/records.hpp"

namespace pv::calc::concrete::anchor {

// Section numbers of one edition, as that edition numbers them.
struct AnchorEdition {
  std::string_view standard;  // "ACI 318-19"
  std::string_view phi_table;
  std::string_view lambda_a;
  std::string_view fc_limit;
  std::string_view seismic_tension;
  std::string_view steel_tension;
  std::string_view breakout_tension;
  std::string_view reduced_hef;
  std::string_view tension_eccentricity;
  std::string_view pullout;
  std::string_view side_face;
  std::string_view steel_shear;
  std::string_view grout_pad;
  std::string_view breakout_shear;
  std::string_view reduced_ca1;
  std::string_view parallel_shear;
  std::string_view pryout;
  std::string_view interaction;
  std::string_view lug_bearing;  // empty: the edition has no shear-lug provisions
  std::string_view lug_breakout;
  std::string_view cac_default;

  [[nodiscard]] std::string ref(std::string_view section) const {
    return std::string(standard) + " " + std::string(section);
  }
};

inline constexpr AnchorEdition aci318_14{
    "ACI 318-14", "§17.3.3",   "§17.2.6",   "§17.2.7",   "§17.2.3.4.4", "§17.4.1", "§17.4.2",
    "§17.4.2.3",  "§17.4.2.4", "§17.4.3",   "§17.4.4",   "§17.5.1",     "§17.5.1.3", "§17.5.2",
    "§17.5.2.4",  "§17.5.2.1(c)", "§17.5.3", "§17.6",   "",            "",          "§17.7.6"};
inline constexpr AnchorEdition aci318_19{
    "ACI 318-19", "Table 17.5.3", "§17.2.4.1", "§17.3.1",  "§17.10.5.4", "§17.6.1", "§17.6.2",
    "§17.6.2.1.1", "§17.6.2.3",   "§17.6.3",   "§17.6.4",  "§17.7.1",    "§17.7.1.2.1", "§17.7.2",
    "§17.7.2.1.2", "§17.7.2.1(c)", "§17.7.3",  "§17.8",    "§17.11.2",   "§17.11.3",  "§17.9.5"};
// 318-25 keeps the Chapter 17 numbering of 318-19 for these provisions.
inline constexpr AnchorEdition aci318_25{
    "ACI 318-25", "Table 17.5.3", "§17.2.4.1", "§17.3.1",  "§17.10.5.4", "§17.6.1", "§17.6.2",
    "§17.6.2.1.1", "§17.6.2.3",   "§17.6.3",   "§17.6.4",  "§17.7.1",    "§17.7.1.2.1", "§17.7.2",
    "§17.7.2.1.2", "§17.7.2.1(c)", "§17.7.3",  "§17.8",    "§17.11.2",   "§17.11.3",  "§17.9.5"};

inline constexpr double kNoEdge = std::numeric_limits<double>::infinity();

inline double edge_or_none(const std::optional<double>& c) { return c ? *c : kNoEdge; }

inline bool is_cast_in(AnchorType t) { return t != AnchorType::PostInstalled; }

// f'c used in the calculations: at most 10,000 psi for cast-in and 8,000 psi for post-installed anchors.
inline double fc_limit(bool cast_in) { return cast_in ? 10000.0 : 8000.0; }

// Sentences gathered in the order the calculation meets them.
class Notes {
 public:
  void add(std::string_view sentence) {
    if (!text_.empty()) text_ += ' ';
    text_ += sentence;
  }
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The answer of a check that is not made: "N/A", capacity 0, unity 0, the reason in `note`.
ConcreteResult not_made(std::string channel, double demand, std::string combo, std::string code_ref,
                        const std::string& why, Intermediates intermediates = {});

// A rated answer: unity and status from demand and capacity by the shared rule.
ConcreteResult rated(std::string channel, double demand, double capacity, std::string combo, std::string code_ref,
                     Intermediates intermediates);

// Strength reduction factors.
double phi_concrete_tension(AnchorType t, bool condition_a, unsigned category);
double phi_pullout(AnchorType t, unsigned category);
inline constexpr double kPhiBreakoutShearA = 0.75;
inline constexpr double kPhiBreakoutShearB = 0.70;
inline constexpr double kPhiPryout = 0.70;
inline constexpr double kSeismicTensionFactor = 0.75;

// The post-installed category to use: absent -> 3 (the lowest factors, with a note); outside
// 1..3 -> empty.
std::optional<unsigned> category_of(AnchorType t, const std::optional<value::Index>& given, Notes& notes);

// λa against (0, 1] with the provision of the edition (its row holds the same bounds without one):
// the sentence when it fails.
std::optional<std::string> screen_lambda_a(const std::optional<double>& lambda_a, const AnchorEdition& ed);

// λa: the given value, else 1.0 (normalweight concrete, λ = 1.0, for every anchor type).
double lambda_a_of(const std::optional<double>& given);

}  // namespace pv::calc::concrete::anchor
