#pragma once
// Records of the moment-frame checks. Kips, inches, ksi; Lh in feet.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pv/value/record.hpp"
#include "steel/records.hpp"

namespace pv::calc::lateral::capacity {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

enum class BeamSide { Left, Right };

template <>
struct EnumTraits<BeamSide> {
  static constexpr std::string_view name = "BeamSide";
  static constexpr std::array variants = {value::variant("Left", BeamSide::Left),
                                          value::variant("Right", BeamSide::Right)};
};

struct MomentFrameBeam {
  steel::SteelSection section;
  double fyKsi = 0, fuKsi = 0, Ry = 0;
  std::optional<double> zeIn3;  // absent: section.Zx
  double lhFt = 0;              // hinge to hinge
  double shIn = 0;              // hinge to column face
  double gravityShearKip = 0;
  BeamSide side = BeamSide::Left;
};

enum class MomentSystem { SMF, IMF, OMF };

template <>
struct EnumTraits<MomentSystem> {
  static constexpr std::string_view name = "MomentSystem";
  static constexpr std::array variants = {value::variant("SMF", MomentSystem::SMF),
                                          value::variant("IMF", MomentSystem::IMF),
                                          value::variant("OMF", MomentSystem::OMF)};
};

// One beam-to-column joint of a moment frame.
struct MomentFrameInput {
  MomentSystem system = MomentSystem::SMF;
  std::optional<steel::SteelSection> columnAbove;  // absent at a roof joint
  steel::SteelSection columnBelow;
  double fycKsi = 0, pucAboveKip = 0, pucBelowKip = 0;
  std::vector<MomentFrameBeam> beams;
  std::string comboName, methodology;
};

struct MomentColumnDemandInput {
  std::vector<MomentFrameBeam> beams;  // the beams of the levels above
  double gravityCompressionKip = 0, gravityTensionReliefKip = 0;
  std::string comboName;
};

struct DemandAnalysis {
  std::string name;
  double compressionKip = 0, tensionKip = 0;
};

struct ColumnDemandResult {
  bool available = false;
  std::string codeRef, note;
  double compressionKip = 0, tensionKip = 0;
  std::vector<DemandAnalysis> analyses;
};

// A refused input: the demand not formed (`available` false, the note, no analyses).
inline void refuse_answer(ColumnDemandResult& r, std::string_view note) {
  r.available = false;
  r.note = std::string(note);
  r.compressionKip = 0.0;
  r.tensionKip = 0.0;
  r.analyses.clear();
}

template <>
struct RecordTraits<MomentFrameBeam> {
  using R = MomentFrameBeam;
  static constexpr std::string_view name = "MomentFrameBeam";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::section>("section"), defaulted<&R::fyKsi>("fyKsi"), defaulted<&R::fuKsi>("fuKsi"),
      defaulted<&R::Ry>("Ry"),       optional<&R::zeIn3>("zeIn3"),  defaulted<&R::lhFt>("lhFt"),
      defaulted<&R::shIn>("shIn"),   defaulted<&R::gravityShearKip>("gravityShearKip"),
      defaulted<&R::side>("side")};
};

template <>
struct RecordTraits<MomentFrameInput> {
  using R = MomentFrameInput;
  static constexpr std::string_view name = "MomentFrameInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::system>("system"),           optional<&R::columnAbove>("columnAbove"),
      field<&R::columnBelow>("columnBelow"),     defaulted<&R::fycKsi>("fycKsi"),
      defaulted<&R::pucAboveKip>("pucAboveKip"), defaulted<&R::pucBelowKip>("pucBelowKip"),
      defaulted<&R::beams>("beams"),             defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology")};
};

template <>
struct RecordTraits<MomentColumnDemandInput> {
  using R = MomentColumnDemandInput;
  static constexpr std::string_view name = "MomentColumnDemandInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::beams>("beams"),
                                        defaulted<&R::gravityCompressionKip>("gravityCompressionKip"),
                                        defaulted<&R::gravityTensionReliefKip>("gravityTensionReliefKip"),
                                        defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<DemandAnalysis> {
  using R = DemandAnalysis;
  static constexpr std::string_view name = "DemandAnalysis";
  static constexpr std::array fields = {defaulted<&R::name>("name"), defaulted<&R::compressionKip>("compressionKip"),
                                        defaulted<&R::tensionKip>("tensionKip")};
};

template <>
struct RecordTraits<ColumnDemandResult> {
  using R = ColumnDemandResult;
  static constexpr std::string_view name = "ColumnDemandResult";
  static constexpr std::array fields = {
      defaulted<&R::available>("available"),         defaulted<&R::codeRef>("codeRef"),
      defaulted<&R::note>("note"),                   defaulted<&R::compressionKip>("compressionKip"),
      defaulted<&R::tensionKip>("tensionKip"),       defaulted<&R::analyses>("analyses")};
};

}  // namespace pv::calc::lateral::capacity
