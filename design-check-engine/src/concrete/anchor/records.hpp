#pragma once
// Input and answer records of the anchorage checks (one set for ACI 318-14, -19 and -25).
// Forces kip, moments kip-ft, lengths in, areas in^2, stresses psi. An absent edge distance or
// thickness means none within the influence zone; a left-out flag is false.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pv/value/record.hpp"

namespace pv::calc::concrete::anchor {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;
using value::optional;

enum class ShearAnchorType { HeadedStud, HeadedBolt, HookedBolt, PostInstalled, PostInstalledSleeved };
enum class AnchorType { CastInHeaded, CastInHooked, PostInstalled };
enum class ShearDirection { Perpendicular, Parallel };
enum class EdgeReinforcement { None, Bar, BarAndStirrups };
enum class InteractionMethod { Trilinear, FiveThirds };

struct AnchorSteelTensionInput {
  double nuaKip = 0.0;
  std::string comboName;
  value::Index nAnchors;
  double aseIn2 = 0.0;
  double futaPsi = 0.0;
  std::optional<double> fyaPsi;
  bool ductile = false;
  bool seismic = false;
};

struct AnchorSteelShearInput {
  double vuaKip = 0.0;
  std::string comboName;
  value::Index nAnchors;
  double aseIn2 = 0.0;
  double futaPsi = 0.0;
  std::optional<double> fyaPsi;
  bool ductile = false;
  // Left out: a headed bolt (0.6 Ase,V futa), never the full strength of a welded stud.
  ShearAnchorType anchorType = ShearAnchorType::HeadedBolt;
  bool groutPad = false;
  bool seismic = false;
};

// The breakout in tension and the pryout read the same keys; only the first, the demand, differs
// in name ("nuaKip" or "vuaKip"). The tag keeps them two records.
template <int Tag>
struct BreakoutRecord {
  double demandKip = 0.0;
  std::string comboName;
  double fcPsi = 0.0;
  double hefIn = 0.0;
  AnchorType anchorType = AnchorType::CastInHeaded;
  value::Index nX, nY;
  double sXIn = 0.0, sYIn = 0.0;
  std::optional<double> edgeXNegIn, edgeXPosIn, edgeYNegIn, edgeYPosIn;
  double eNxIn = 0.0, eNyIn = 0.0;
  bool uncracked = false;
  bool supplementaryReinforcement = false;
  std::optional<double> lambdaA, kc, cacIn;
  std::optional<value::Index> category;
  bool seismic = false;
};
using AnchorBreakoutTensionInput = BreakoutRecord<0>;
using PryoutInput = BreakoutRecord<1>;

struct AnchorPulloutInput {
  double nuaKip = 0.0;
  std::string comboName;
  double fcPsi = 0.0;
  AnchorType anchorType = AnchorType::CastInHeaded;
  double abrgIn2 = 0.0;
  double ehIn = 0.0;
  double daIn = 0.0;
  bool uncracked = false;
  bool seismic = false;
};

struct SideFaceBlowoutInput {
  double nuaKip = 0.0;
  std::string comboName;
  double fcPsi = 0.0;
  double hefIn = 0.0;
  double ca1In = 0.0;
  std::optional<double> ca2In;
  double abrgIn2 = 0.0;
  std::optional<double> lambdaA;
  value::Index nAlongEdge;
  double sAlongEdgeIn = 0.0;
  bool seismic = false;
};

struct BreakoutShearInput {
  double vuaKip = 0.0;
  std::string comboName;
  double fcPsi = 0.0;
  double daIn = 0.0;
  double hefIn = 0.0;
  double ca1In = 0.0;
  std::optional<double> ca2In, ca2OtherIn, haIn;
  value::Index nAlongEdge;
  double sAlongEdgeIn = 0.0;
  ShearDirection direction = ShearDirection::Perpendicular;
  bool uncracked = false;
  EdgeReinforcement edgeReinforcement = EdgeReinforcement::None;
  double eVIn = 0.0;
  std::optional<double> lambdaA;
  bool supplementaryReinforcement = false;
  AnchorType anchorType = AnchorType::CastInHeaded;
};

struct AnchorInteractionInput {
  double nuaKip = 0.0;
  double vuaKip = 0.0;
  double phiNnKip = 0.0;
  double phiVnKip = 0.0;
  std::string comboName;
  InteractionMethod method = InteractionMethod::Trilinear;
};

struct ModeCapacity {
  std::string channel;
  double capacityKip = 0.0;
};

struct CombinedInteractionInput {
  double nuaKip = 0.0;
  double vuaKip = 0.0;
  std::string comboName;
  std::vector<ModeCapacity> tensionModes;
  std::vector<ModeCapacity> shearModes;
  InteractionMethod method = InteractionMethod::Trilinear;
};

struct AnchorPoint {
  double xIn = 0.0;
  double yIn = 0.0;
};

struct TensionSubgroupInput {
  std::vector<AnchorPoint> anchors;
  double nuKip = 0.0;    // tension positive
  double mxKipFt = 0.0;  // tension on the +y side
  double myKipFt = 0.0;  // tension on the +x side
  std::string comboName;
};

struct TensionSubgroup {
  std::vector<value::Index> indices;  // 0-based, input order
  std::vector<double> forcesKip;      // every anchor, compression negative
  double totalKip = 0.0;
  double eNxIn = 0.0;
  double eNyIn = 0.0;
  std::string codeRef;
  std::string note;
};

// A subgroup whose input was refused: empty (no anchor found in tension, no forces), the refusal
// as its note; the provision stays.
inline void refuse_answer(TensionSubgroup& s, std::string_view note) {
  s.indices.clear();
  s.forcesKip.clear();
  s.totalKip = 0.0;
  s.eNxIn = 0.0;
  s.eNyIn = 0.0;
  s.note = std::string(note);
}

struct ShearLugInput {
  double vuaKip = 0.0;
  std::string comboName;
  double fcPsi = 0.0;
  double lugWidthIn = 0.0;
  double lugEmbedIn = 0.0;
  double lugThicknessIn = 0.0;
  std::optional<double> ca1In, ca2In, haIn;
  double puKip = 0.0;  // compression positive
  value::Index nAnchors;
  double nsaKip = 0.0;
  double basePlateAreaIn2 = 0.0;
  bool uncracked = false;
  EdgeReinforcement edgeReinforcement = EdgeReinforcement::None;
};

template <>
struct EnumTraits<ShearAnchorType> {
  static constexpr std::string_view name = "ShearAnchorType";
  static constexpr std::array variants = {
      value::variant("HeadedStud", ShearAnchorType::HeadedStud),
      value::variant("HeadedBolt", ShearAnchorType::HeadedBolt),
      value::variant("HookedBolt", ShearAnchorType::HookedBolt),
      value::variant("PostInstalled", ShearAnchorType::PostInstalled),
      value::variant("PostInstalledSleeved", ShearAnchorType::PostInstalledSleeved)};
};
template <>
struct EnumTraits<AnchorType> {
  static constexpr std::string_view name = "AnchorType";
  static constexpr std::array variants = {value::variant("CastInHeaded", AnchorType::CastInHeaded),
                                          value::variant("CastInHooked", AnchorType::CastInHooked),
                                          value::variant("PostInstalled", AnchorType::PostInstalled)};
};
template <>
struct EnumTraits<ShearDirection> {
  static constexpr std::string_view name = "ShearDirection";
  static constexpr std::array variants = {value::variant("Perpendicular", ShearDirection::Perpendicular),
                                          value::variant("Parallel", ShearDirection::Parallel)};
};
template <>
struct EnumTraits<EdgeReinforcement> {
  static constexpr std::string_view name = "EdgeReinforcement";
  static constexpr std::array variants = {value::variant("None", EdgeReinforcement::None),
                                          value::variant("Bar", EdgeReinforcement::Bar),
                                          value::variant("BarAndStirrups", EdgeReinforcement::BarAndStirrups)};
};
template <>
struct EnumTraits<InteractionMethod> {
  static constexpr std::string_view name = "InteractionMethod";
  static constexpr std::array variants = {value::variant("Trilinear", InteractionMethod::Trilinear),
                                          value::variant("FiveThirds", InteractionMethod::FiveThirds)};
};

template <>
struct RecordTraits<AnchorSteelTensionInput> {
  using R = AnchorSteelTensionInput;
  static constexpr std::string_view name = "AnchorSteelTensionInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::nuaKip>("nuaKip"), defaulted<&R::comboName>("comboName"), defaulted<&R::nAnchors>("nAnchors"),
      field<&R::aseIn2>("aseIn2"),     field<&R::futaPsi>("futaPsi"),         optional<&R::fyaPsi>("fyaPsi"),
      defaulted<&R::ductile>("ductile"), defaulted<&R::seismic>("seismic")};
};

template <>
struct RecordTraits<AnchorSteelShearInput> {
  using R = AnchorSteelShearInput;
  static constexpr std::string_view name = "AnchorSteelShearInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::vuaKip>("vuaKip"),         defaulted<&R::comboName>("comboName"),
      defaulted<&R::nAnchors>("nAnchors"),     field<&R::aseIn2>("aseIn2"),
      field<&R::futaPsi>("futaPsi"),           optional<&R::fyaPsi>("fyaPsi"),
      defaulted<&R::ductile>("ductile"),       defaulted<&R::anchorType>("anchorType"),
      defaulted<&R::groutPad>("groutPad"),     defaulted<&R::seismic>("seismic")};
};

// The breakout keys in order.
template <class R>
constexpr auto breakout_fields(std::string_view demand_key) {
  return std::array{
      defaulted<&R::demandKip>(demand_key),
      defaulted<&R::comboName>("comboName"),
      field<&R::fcPsi>("fcPsi"),
      field<&R::hefIn>("hefIn"),
      defaulted<&R::anchorType>("anchorType"),
      defaulted<&R::nX>("nX"),
      defaulted<&R::nY>("nY"),
      defaulted<&R::sXIn>("sXIn"),
      defaulted<&R::sYIn>("sYIn"),
      optional<&R::edgeXNegIn>("edgeXNegIn"),
      optional<&R::edgeXPosIn>("edgeXPosIn"),
      optional<&R::edgeYNegIn>("edgeYNegIn"),
      optional<&R::edgeYPosIn>("edgeYPosIn"),
      defaulted<&R::eNxIn>("eNxIn"),
      defaulted<&R::eNyIn>("eNyIn"),
      defaulted<&R::uncracked>("uncracked"),
      defaulted<&R::supplementaryReinforcement>("supplementaryReinforcement"),
      optional<&R::lambdaA>("lambdaA"),
      optional<&R::kc>("kc"),
      optional<&R::cacIn>("cacIn"),
      optional<&R::category>("category"),
      defaulted<&R::seismic>("seismic")};
}

template <>
struct RecordTraits<AnchorBreakoutTensionInput> {
  using R = AnchorBreakoutTensionInput;
  static constexpr std::string_view name = "AnchorBreakoutTensionInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = breakout_fields<R>("nuaKip");
};

template <>
struct RecordTraits<PryoutInput> {
  using R = PryoutInput;
  static constexpr std::string_view name = "PryoutInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = breakout_fields<R>("vuaKip");
};

template <>
struct RecordTraits<AnchorPulloutInput> {
  using R = AnchorPulloutInput;
  static constexpr std::string_view name = "AnchorPulloutInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::nuaKip>("nuaKip"),       defaulted<&R::comboName>("comboName"), field<&R::fcPsi>("fcPsi"),
      defaulted<&R::anchorType>("anchorType"), defaulted<&R::abrgIn2>("abrgIn2"),   defaulted<&R::ehIn>("ehIn"),
      defaulted<&R::daIn>("daIn"),           defaulted<&R::uncracked>("uncracked"), defaulted<&R::seismic>("seismic")};
};

template <>
struct RecordTraits<SideFaceBlowoutInput> {
  using R = SideFaceBlowoutInput;
  static constexpr std::string_view name = "SideFaceBlowoutInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::nuaKip>("nuaKip"),         defaulted<&R::comboName>("comboName"),
      field<&R::fcPsi>("fcPsi"),               field<&R::hefIn>("hefIn"),
      field<&R::ca1In>("ca1In"),               optional<&R::ca2In>("ca2In"),
      defaulted<&R::abrgIn2>("abrgIn2"),       optional<&R::lambdaA>("lambdaA"),
      defaulted<&R::nAlongEdge>("nAlongEdge"), defaulted<&R::sAlongEdgeIn>("sAlongEdgeIn"),
      defaulted<&R::seismic>("seismic")};
};

template <>
struct RecordTraits<BreakoutShearInput> {
  using R = BreakoutShearInput;
  static constexpr std::string_view name = "BreakoutShearInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::vuaKip>("vuaKip"),
      defaulted<&R::comboName>("comboName"),
      field<&R::fcPsi>("fcPsi"),
      field<&R::daIn>("daIn"),
      field<&R::hefIn>("hefIn"),
      field<&R::ca1In>("ca1In"),
      optional<&R::ca2In>("ca2In"),
      optional<&R::ca2OtherIn>("ca2OtherIn"),
      optional<&R::haIn>("haIn"),
      defaulted<&R::nAlongEdge>("nAlongEdge"),
      defaulted<&R::sAlongEdgeIn>("sAlongEdgeIn"),
      defaulted<&R::direction>("direction"),
      defaulted<&R::uncracked>("uncracked"),
      defaulted<&R::edgeReinforcement>("edgeReinforcement"),
      defaulted<&R::eVIn>("eVIn"),
      optional<&R::lambdaA>("lambdaA"),
      defaulted<&R::supplementaryReinforcement>("supplementaryReinforcement"),
      defaulted<&R::anchorType>("anchorType")};
};

template <>
struct RecordTraits<AnchorInteractionInput> {
  using R = AnchorInteractionInput;
  static constexpr std::string_view name = "AnchorInteractionInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::nuaKip>("nuaKip"),   defaulted<&R::vuaKip>("vuaKip"), field<&R::phiNnKip>("phiNnKip"),
      field<&R::phiVnKip>("phiVnKip"),   defaulted<&R::comboName>("comboName"), defaulted<&R::method>("method")};
};

template <>
struct RecordTraits<ModeCapacity> {
  using R = ModeCapacity;
  static constexpr std::string_view name = "ModeCapacity";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::channel>("channel"), field<&R::capacityKip>("capacityKip")};
};

template <>
struct RecordTraits<CombinedInteractionInput> {
  using R = CombinedInteractionInput;
  static constexpr std::string_view name = "CombinedInteractionInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::nuaKip>("nuaKip"),         defaulted<&R::vuaKip>("vuaKip"),
      defaulted<&R::comboName>("comboName"),   field<&R::tensionModes>("tensionModes"),
      field<&R::shearModes>("shearModes"),     defaulted<&R::method>("method")};
};

template <>
struct RecordTraits<AnchorPoint> {
  using R = AnchorPoint;
  static constexpr std::string_view name = "AnchorPoint";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::xIn>("xIn"), defaulted<&R::yIn>("yIn")};
};

template <>
struct RecordTraits<TensionSubgroupInput> {
  using R = TensionSubgroupInput;
  static constexpr std::string_view name = "TensionSubgroupInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      field<&R::anchors>("anchors"),       defaulted<&R::nuKip>("nuKip"),         defaulted<&R::mxKipFt>("mxKipFt"),
      defaulted<&R::myKipFt>("myKipFt"),   defaulted<&R::comboName>("comboName")};
};

template <>
struct RecordTraits<TensionSubgroup> {
  using R = TensionSubgroup;
  static constexpr std::string_view name = "TensionSubgroup";
  static constexpr std::array fields = {
      field<&R::indices>("indices"), field<&R::forcesKip>("forcesKip"), field<&R::totalKip>("totalKip"),
      field<&R::eNxIn>("eNxIn"),     field<&R::eNyIn>("eNyIn"),         field<&R::codeRef>("codeRef"),
      field<&R::note>("note")};
};

template <>
struct RecordTraits<ShearLugInput> {
  using R = ShearLugInput;
  static constexpr std::string_view name = "ShearLugInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::vuaKip>("vuaKip"),
      defaulted<&R::comboName>("comboName"),
      field<&R::fcPsi>("fcPsi"),
      field<&R::lugWidthIn>("lugWidthIn"),
      field<&R::lugEmbedIn>("lugEmbedIn"),
      defaulted<&R::lugThicknessIn>("lugThicknessIn"),
      optional<&R::ca1In>("ca1In"),
      optional<&R::ca2In>("ca2In"),
      optional<&R::haIn>("haIn"),
      defaulted<&R::puKip>("puKip"),
      defaulted<&R::nAnchors>("nAnchors"),
      defaulted<&R::nsaKip>("nsaKip"),
      defaulted<&R::basePlateAreaIn2>("basePlateAreaIn2"),
      defaulted<&R::uncracked>("uncracked"),
      defaulted<&R::edgeReinforcement>("edgeReinforcement")};
};

}  // namespace pv::calc::concrete::anchor
