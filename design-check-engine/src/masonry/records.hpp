#pragma once
// Input records of the masonry checks: forces lb, moments lb-in, lengths in, stresses psi,
// wall loads psf, wall height ft. The section keys close every record but the shear record.

#include <array>
#include <string>
#include <string_view>

#include "pv/value/record.hpp"

namespace pv::calc::masonry {

PV_VALUE_RECORD_NAMESPACE();
using value::defaulted;
using value::field;

enum class UnitType { Concrete, Clay };
enum class Grouting { Full, Partial };

template <>
struct EnumTraits<UnitType> {
  static constexpr std::string_view name = "UnitType";
  static constexpr std::array variants = {value::variant("Concrete", UnitType::Concrete),
                                          value::variant("Clay", UnitType::Clay)};
};
template <>
struct EnumTraits<Grouting> {
  static constexpr std::string_view name = "Grouting";
  static constexpr std::array variants = {value::variant("Full", Grouting::Full),
                                          value::variant("Partial", Grouting::Partial)};
};

// The section keys, in their order. A zero means "derive it" (see resolve_section).
#define PV_MASONRY_SECTION_MEMBERS                                                                      \
  double fmPsi = 0.0;                                                                                   \
  UnitType unitType = UnitType::Concrete;                                                               \
  double bIn = 0.0, tIn = 0.0, dIn = 0.0, asIn2 = 0.0, fyPsi = 0.0, fsPsi = 0.0, emPsi = 0.0, esPsi = 0.0, \
         anIn2 = 0.0, inIn4 = 0.0, rIn = 0.0

#define PV_MASONRY_SECTION_FIELDS                                                                        \
  field<&R::fmPsi>("fmPsi"), defaulted<&R::unitType>("unitType"), defaulted<&R::bIn>("bIn"),            \
      defaulted<&R::tIn>("tIn"), defaulted<&R::dIn>("dIn"), defaulted<&R::asIn2>("asIn2"),              \
      defaulted<&R::fyPsi>("fyPsi"), defaulted<&R::fsPsi>("fsPsi"), defaulted<&R::emPsi>("emPsi"),      \
      defaulted<&R::esPsi>("esPsi"), defaulted<&R::anIn2>("anIn2"), defaulted<&R::inIn4>("inIn4"),      \
      defaulted<&R::rIn>("rIn")

struct MasonryEmInput {
  double fmPsi = 0.0;
  UnitType unitType = UnitType::Concrete;
  double unitStrengthPsi = 0.0;
  std::string mortarType;
};

struct MasonryAxialInput {
  double pLb = 0.0;
  std::string comboName;
  PV_MASONRY_SECTION_MEMBERS;
  bool reinforced = false, tied = false;
  double astIn2 = 0.0, heightIn = 0.0;
};

struct MasonryFlexureInput {
  double mLbIn = 0.0;
  std::string comboName;
  PV_MASONRY_SECTION_MEMBERS;
};

struct MasonryInteractionInput {
  double pLb = 0.0, mLbIn = 0.0;
  std::string comboName;
  PV_MASONRY_SECTION_MEMBERS;
  bool reinforced = false;
  double heightIn = 0.0, ftPsi = 0.0;
};

struct MasonrySlendernessInput {
  double pLb = 0.0, eIn = 0.0, heightIn = 0.0;
  std::string comboName;
  PV_MASONRY_SECTION_MEMBERS;
};

struct MasonryShearInput {
  double vLb = 0.0, mLbIn = 0.0, pLb = 0.0;
  std::string comboName;
  double fmPsi = 0.0;
  UnitType unitType = UnitType::Concrete;  // sets the strength-design limit on f'm
  double anIn2 = 0.0, dvIn = 0.0, avIn2 = 0.0, sIn = 0.0, fyPsi = 0.0, fsPsi = 0.0;
  bool reinforced = false;
  Grouting grouting = Grouting::Full;
  double frictionCoefficient = 0.0;
};

struct MasonrySlenderWallInput {
  double wuPsf = 0.0, puwLb = 0.0, pufLb = 0.0, eIn = 0.0, heightFt = 0.0, frPsi = 0.0;
  std::string comboName;
  PV_MASONRY_SECTION_MEMBERS;
  double wsPsf = 0.0, pswLb = 0.0, psfLb = 0.0;
};

// The answer of compute_em.
struct MasonryModuli {
  double fmPsi = 0.0;
  std::string fmBasis;
  double emPsi = 0.0, evPsi = 0.0;
  std::string codeRef, note;
};

// A refused input: no moduli, the basis "none" and the refusal as the note (an answer that
// refused its input itself keeps its own note).
inline void refuse_answer(MasonryModuli& m, std::string_view note) {
  m.fmPsi = 0.0;
  m.fmBasis = "none";
  m.emPsi = 0.0;
  m.evPsi = 0.0;
  m.note = std::string(note);
}

template <>
struct RecordTraits<MasonryEmInput> {
  using R = MasonryEmInput;
  static constexpr std::string_view name = "MasonryEmInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {field<&R::fmPsi>("fmPsi"), defaulted<&R::unitType>("unitType"),
                                        defaulted<&R::unitStrengthPsi>("unitStrengthPsi"),
                                        defaulted<&R::mortarType>("mortarType")};
};

template <>
struct RecordTraits<MasonryAxialInput> {
  using R = MasonryAxialInput;
  static constexpr std::string_view name = "MasonryAxialInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::pLb>("pLb"), defaulted<&R::comboName>("comboName"),
                                        PV_MASONRY_SECTION_FIELDS,
                                        defaulted<&R::reinforced>("reinforced"), defaulted<&R::tied>("tied"),
                                        defaulted<&R::astIn2>("astIn2"), defaulted<&R::heightIn>("heightIn")};
};

template <>
struct RecordTraits<MasonryFlexureInput> {
  using R = MasonryFlexureInput;
  static constexpr std::string_view name = "MasonryFlexureInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::mLbIn>("mLbIn"), defaulted<&R::comboName>("comboName"),
                                        PV_MASONRY_SECTION_FIELDS};
};

template <>
struct RecordTraits<MasonryInteractionInput> {
  using R = MasonryInteractionInput;
  static constexpr std::string_view name = "MasonryInteractionInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::pLb>("pLb"), defaulted<&R::mLbIn>("mLbIn"),
                                        defaulted<&R::comboName>("comboName"), PV_MASONRY_SECTION_FIELDS,
                                        defaulted<&R::reinforced>("reinforced"),
                                        defaulted<&R::heightIn>("heightIn"), defaulted<&R::ftPsi>("ftPsi")};
};

template <>
struct RecordTraits<MasonrySlendernessInput> {
  using R = MasonrySlendernessInput;
  static constexpr std::string_view name = "MasonrySlendernessInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {defaulted<&R::pLb>("pLb"), defaulted<&R::eIn>("eIn"),
                                        defaulted<&R::heightIn>("heightIn"),
                                        defaulted<&R::comboName>("comboName"), PV_MASONRY_SECTION_FIELDS};
};

template <>
struct RecordTraits<MasonryShearInput> {
  using R = MasonryShearInput;
  static constexpr std::string_view name = "MasonryShearInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::vLb>("vLb"),       defaulted<&R::mLbIn>("mLbIn"),   defaulted<&R::pLb>("pLb"),
      defaulted<&R::comboName>("comboName"), field<&R::fmPsi>("fmPsi"), defaulted<&R::unitType>("unitType"),
      defaulted<&R::anIn2>("anIn2"),
      defaulted<&R::dvIn>("dvIn"),     defaulted<&R::avIn2>("avIn2"),   defaulted<&R::sIn>("sIn"),
      defaulted<&R::fyPsi>("fyPsi"),   defaulted<&R::fsPsi>("fsPsi"),   defaulted<&R::reinforced>("reinforced"),
      defaulted<&R::grouting>("grouting"), defaulted<&R::frictionCoefficient>("frictionCoefficient")};
};

template <>
struct RecordTraits<MasonrySlenderWallInput> {
  using R = MasonrySlenderWallInput;
  static constexpr std::string_view name = "MasonrySlenderWallInput";
  static constexpr bool object_only = true;
  static constexpr std::array fields = {
      defaulted<&R::wuPsf>("wuPsf"),   defaulted<&R::puwLb>("puwLb"), defaulted<&R::pufLb>("pufLb"),
      defaulted<&R::eIn>("eIn"),       defaulted<&R::heightFt>("heightFt"), defaulted<&R::frPsi>("frPsi"),
      defaulted<&R::comboName>("comboName"), PV_MASONRY_SECTION_FIELDS,
      defaulted<&R::wsPsf>("wsPsf"),   defaulted<&R::pswLb>("pswLb"), defaulted<&R::psfLb>("psfLb")};
};

template <>
struct RecordTraits<MasonryModuli> {
  using R = MasonryModuli;
  static constexpr std::string_view name = "MasonryModuli";
  static constexpr std::array fields = {field<&R::fmPsi>("fmPsi"), field<&R::fmBasis>("fmBasis"),
                                        field<&R::emPsi>("emPsi"), field<&R::evPsi>("evPsi"),
                                        field<&R::codeRef>("codeRef"), field<&R::note>("note")};
};

}  // namespace pv::calc::masonry
