#pragma once
// Records of the braced-bay analysis. Kips, inches and ksi; heights and widths in feet where the
// key says so.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pv/value/record.hpp"

namespace pv::calc::lateral::frame {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

enum class BayConfiguration { X, Chevron, Diagonal };

template <>
struct EnumTraits<BayConfiguration> {
  static constexpr std::string_view name = "BayConfiguration";
  static constexpr std::array variants = {value::variant("X", BayConfiguration::X),
                                          value::variant("Chevron", BayConfiguration::Chevron),
                                          value::variant("Diagonal", BayConfiguration::Diagonal)};
};

struct BracedStory {
  double heightFt = 0;
  double lateralKip = 0;   // applied at the story's top level
  double gravityKip = 0;   // at that level, the whole tributary including leaning columns
  double braceAreaIn2 = 0;
  BayConfiguration configuration = BayConfiguration::X;
  bool tensionOnly = false;
};

struct BracedBayInput {
  double bayWidthFt = 0;
  std::vector<BracedStory> stories;  // bottom up
  std::optional<double> eKsi;        // absent: 29000
  std::string comboName, methodology;
};

struct BracedBayStoryResult {
  double shearKip = 0, notionalKip = 0, braceForceKip = 0, braceForceAmplifiedKip = 0;
  double columnAxialKip = 0, columnAxialAmplifiedKip = 0, driftIn = 0, driftRatio = 0;
  double PstoryKip = 0, PeStoryKip = 0, B2 = 1;
};

struct BracedBayResult {
  bool available = false;
  std::string codeRef, note;
  std::vector<BracedBayStoryResult> stories;
};

// A refused input: the bay not analysed (`available` false, the note, no stories), whatever the
// statics made of the number (a negative stiffness reads as an unstable story).
inline void refuse_answer(BracedBayResult& r, std::string_view note) {
  r.available = false;
  r.note = std::string(note);
  r.stories.clear();
}

template <>
struct RecordTraits<BracedStory> {
  using R = BracedStory;
  static constexpr std::string_view name = "BracedStory";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::heightFt>("heightFt"),         defaulted<&R::lateralKip>("lateralKip"),
      defaulted<&R::gravityKip>("gravityKip"),     defaulted<&R::braceAreaIn2>("braceAreaIn2"),
      defaulted<&R::configuration>("configuration"), defaulted<&R::tensionOnly>("tensionOnly")};
};

template <>
struct RecordTraits<BracedBayInput> {
  using R = BracedBayInput;
  static constexpr std::string_view name = "BracedBayInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::bayWidthFt>("bayWidthFt"), defaulted<&R::stories>("stories"),
                                        optional<&R::eKsi>("eKsi"), defaulted<&R::comboName>("comboName"),
                                        defaulted<&R::methodology>("methodology")};
};

template <>
struct RecordTraits<BracedBayStoryResult> {
  using R = BracedBayStoryResult;
  static constexpr std::string_view name = "BracedBayStoryResult";
  static constexpr std::array fields = {
      defaulted<&R::shearKip>("shearKip"),
      defaulted<&R::notionalKip>("notionalKip"),
      defaulted<&R::braceForceKip>("braceForceKip"),
      defaulted<&R::braceForceAmplifiedKip>("braceForceAmplifiedKip"),
      defaulted<&R::columnAxialKip>("columnAxialKip"),
      defaulted<&R::columnAxialAmplifiedKip>("columnAxialAmplifiedKip"),
      defaulted<&R::driftIn>("driftIn"),
      defaulted<&R::driftRatio>("driftRatio"),
      defaulted<&R::PstoryKip>("PstoryKip"),
      defaulted<&R::PeStoryKip>("PeStoryKip"),
      defaulted<&R::B2>("B2")};
};

template <>
struct RecordTraits<BracedBayResult> {
  using R = BracedBayResult;
  static constexpr std::string_view name = "BracedBayResult";
  static constexpr std::array fields = {defaulted<&R::available>("available"), defaulted<&R::codeRef>("codeRef"),
                                        defaulted<&R::note>("note"), defaulted<&R::stories>("stories")};
};

}  // namespace pv::calc::lateral::frame
