#pragma once
// Records of the one-bay, one-story portal frame. Kips, inches and ksi; heights and spans in
// feet and moments in kip-ft where the key says so.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pv/value/record.hpp"
#include "steel/records.hpp"

namespace pv::calc::lateral::frame {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

enum class PortalBase { Pinned, Fixed };

template <>
struct EnumTraits<PortalBase> {
  static constexpr std::string_view name = "PortalBase";
  static constexpr std::array variants = {value::variant("Pinned", PortalBase::Pinned),
                                          value::variant("Fixed", PortalBase::Fixed)};
};

struct PortalFrameInput {
  double heightFt = 0, spanFt = 0;
  PortalBase base = PortalBase::Pinned;
  steel::SteelSection column, beam;  // A and Ix are read
  std::optional<double> eKsi;        // absent: 29000
  double fyKsi = 0;
  double lateralKip = 0;  // at the top of the left column, toward the right column
  double gravityLeftKip = 0, gravityRightKip = 0;  // at the column tops
  double leaningGravityKip = 0;  // carried by columns outside the frame, leaning on it
  std::string comboName, methodology;
};

struct PortalColumnResult {
  std::string name;
  double shearKip = 0, mTopKipFt = 0, mBaseKipFt = 0, axialKip = 0;  // the lateral case
  double tauB = 1, B1 = 1, mrKipFt = 0, prKip = 0;
};

struct PortalFrameResult {
  bool available = false;
  std::string codeRef, note;
  double driftIn = 0, notionalKip = 0, RM = 1, PstoryKip = 0, PeStoryKip = 0, B2 = 1;
  std::vector<PortalColumnResult> columns;
};

// A refused input: the frame not analysed (`available` false, the note, the numbers of a frame
// not analysed, no columns), whatever the analysis made of the number.
inline void refuse_answer(PortalFrameResult& r, std::string_view note) {
  PortalFrameResult out;
  out.codeRef = std::move(r.codeRef);
  out.note = std::string(note);
  r = std::move(out);
}

template <>
struct RecordTraits<PortalFrameInput> {
  using R = PortalFrameInput;
  static constexpr std::string_view name = "PortalFrameInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::heightFt>("heightFt"),
      defaulted<&R::spanFt>("spanFt"),
      defaulted<&R::base>("base"),
      field<&R::column>("column"),
      field<&R::beam>("beam"),
      optional<&R::eKsi>("eKsi"),
      defaulted<&R::fyKsi>("fyKsi"),
      defaulted<&R::lateralKip>("lateralKip"),
      defaulted<&R::gravityLeftKip>("gravityLeftKip"),
      defaulted<&R::gravityRightKip>("gravityRightKip"),
      defaulted<&R::leaningGravityKip>("leaningGravityKip"),
      defaulted<&R::comboName>("comboName"),
      defaulted<&R::methodology>("methodology")};
};

template <>
struct RecordTraits<PortalColumnResult> {
  using R = PortalColumnResult;
  static constexpr std::string_view name = "PortalColumnResult";
  static constexpr std::array fields = {
      defaulted<&R::name>("name"),         defaulted<&R::shearKip>("shearKip"),
      defaulted<&R::mTopKipFt>("mTopKipFt"), defaulted<&R::mBaseKipFt>("mBaseKipFt"),
      defaulted<&R::axialKip>("axialKip"), defaulted<&R::tauB>("tauB"),
      defaulted<&R::B1>("B1"),             defaulted<&R::mrKipFt>("mrKipFt"),
      defaulted<&R::prKip>("prKip")};
};

template <>
struct RecordTraits<PortalFrameResult> {
  using R = PortalFrameResult;
  static constexpr std::string_view name = "PortalFrameResult";
  static constexpr std::array fields = {
      defaulted<&R::available>("available"),     defaulted<&R::codeRef>("codeRef"),
      defaulted<&R::note>("note"),               defaulted<&R::driftIn>("driftIn"),
      defaulted<&R::notionalKip>("notionalKip"), defaulted<&R::RM>("RM"),
      defaulted<&R::PstoryKip>("PstoryKip"),     defaulted<&R::PeStoryKip>("PeStoryKip"),
      defaulted<&R::B2>("B2"),                   defaulted<&R::columns>("columns")};
};

}  // namespace pv::calc::lateral::frame
