// Lateral demand and distribution: the key order of every answer record, the calculation step
// record, and non-finite inputs (which JSON text, and so a case line, cannot carry).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support.hpp"

namespace pv::calc {
namespace {

using test::at;
using test::call_value;
using test::keys_of;
using test::ok;
using test::str;


TEST(LateralAnswers, KeysInTheOrderTheCallersRead) {
  struct Case {
    const char* export_name;
    const char* input;
    const char* keys;
  };
  const std::vector<Case> cases{
      {"lateral_spectrum_asce7_16", R"({"SS":1,"S1":0.4,"siteClass":"D"})",
       "available,siteClass,SS,S1,Fa,Fv,SMS,SM1,SDS,SD1,T0,Ts,TL,siteSpecificRequired,ordinates,codeRef,note,steps"},
      {"lateral_spectrum_asce7_22", R"({"SMS":1,"SM1":0.6})",
       "available,siteClass,SS,S1,Fa,Fv,SMS,SM1,SDS,SD1,T0,Ts,TL,siteSpecificRequired,ordinates,codeRef,note,steps"},
      {"lateral_period_cs_asce7_10", R"({"SDS":1,"SD1":0.6,"R":8,"hnFt":40})",
       "available,Ct,x,Ta,Cu,CuTa,T,CsShort,CsLong,CsMin,CsMinS1,Cs,governing,codeRef,note,steps"},
      {"lateral_elf_asce7_16", R"({"SDS":1,"SD1":0.6,"R":8,"hnFt":10,"levels":[{"heightFt":10,"weightKip":5}]})",
       "available,Ct,x,Ta,Cu,CuTa,T,CsShort,CsLong,CsMin,CsMinS1,Cs,governing,k,WKip,VKip,levels,combo,codeRef,note,steps"},
      {"lateral_story_drift_asce7_16", R"({"Cd":4,"stories":[{"heightFt":10,"elasticDisplacementIn":0.2}]})",
       "stories,governingIndex,available,codeRef,note,steps"},
      {"lateral_story_drift_limit_asce7_16", R"({"heightFt":10})",
       "available,ratio,hsxIn,DeltaAIn,reducedByRho,codeRef,note,steps"},
      {"lateral_redundancy_asce7_16", R"({"sdc":"D"})", "rho,basis,available,codeRef,note,steps"},
      {"lateral_diaphragm_force_asce7_16", R"({"SDS":1,"levels":[{"weightKip":5,"FxKip":1}]})",
       "available,levels,combo,codeRef,note,steps"},
      {"lateral_collector_force_asce7_16", R"({"sdc":"D","SDS":1,"Omega0":2.5,"wpxKip":100})",
       "available,item1Kip,item2Kip,item3Kip,capKip,overstrengthApplied,designKip,combo,codeRef,note,steps"},
      {"lateral_alternative_diaphragm_force_asce7_16",
       R"({"SDS":1,"SD1":0.6,"Omega0":2.5,"Cs":0.1,"storiesAboveGrade":2,"hnFt":20,"Rs":3,"levels":[{"heightFt":20,"wpxKip":10}]})",
       "available,Rs,zs,Gamma_m1,Gamma_m2,Cs2,Cp0,Cpi,Cpn,levels,combo,codeRef,note,steps"},
      {"lateral_alternative_collector_force_asce7_16", R"({"sdc":"D","FpxKip":10})",
       "available,factor,inertialKip,transferKip,designKip,combo,codeRef,note,steps"},
      {"lateral_diaphragm_torsion_asce7_16", R"({"FxKip":10,"dimensionFt":50})",
       "available,deltaAvgIn,ratio,irregularity,Ax,mtaRequired,eAccFt,MtaKipFt,codeRef,note,steps"},
      {"lateral_effective_weight_asce7_16", R"({"levels":[{"deadKip":5}]})", "available,levels,WKip,codeRef,note,steps"},
      {"lateral_load_effects_asce7_16", R"({"QE":1,"SDS":1})",
       "available,Eh,Ev,Emh,combinations,basicMax,basicMin,overstrengthMax,overstrengthMin,unit,combo,codeRef,note,steps"},
      {"lateral_mwfrs_asce7_22", R"({"windSpeedMph":115,"exposure":"C","meanRoofHeightFt":30,"lengthFt":60,"widthFt":60})",
       "available,Kh,Ke,Kd,G,GCpi,qhPsf,windward,leeward,sideWall,roof,codeRef,note,steps"},
      {"lateral_mwfrs_envelope_asce7_10", R"({"windSpeedMph":115,"exposure":"C","meanRoofHeightFt":30})",
       "available,Kh,Ke,Kd,GCpi,qhPsf,aFt,zones,codeRef,note,steps"},
      {"lateral_diaphragm_distribute",
       R"({"method":"rigid","direction":"X","storyForceKip":10,"lines":[{"direction":"X","stiffnessKipPerIn":1}],"omitAccidental":true})",
       "available,method,direction,storyForceKip,centerOfRigidityXFt,centerOfRigidityYFt,eccentricityFt,"
       "accidentalEccentricityFt,JKipFt2PerIn,lines,combo,codeRef,note,steps"},
  };
  for (const auto& c : cases) {
    const Value r = ok(c.export_name, c.input);
    EXPECT_EQ(keys_of(r), c.keys) << c.export_name;
  }
  const Value elf = ok(cases[3].export_name, cases[3].input);
  EXPECT_EQ(keys_of(at(elf, "levels").elements().at(0)), "label,heightFt,weightKip,wxhxk,Cvx,FxKip,VxKip,MxKipFt");
  const Value drift = ok(cases[4].export_name, cases[4].input);
  const Value& story = at(drift, "stories").elements().at(0);
  EXPECT_EQ(keys_of(story), "channel,available,demand,capacity,unit,unity,combo,status,codeRef,note,intermediates");
  EXPECT_EQ(keys_of(at(story, "intermediates")), "delta_xe,delta_x,delta_x_below,Delta,hsx_in,ratio,Delta_a,Cd,Ie,rho");
}

TEST(LateralAnswers, EveryStepIsACalcStepAndCitesItsEdition) {
  const Value r = ok("lateral_elf_asce7_22",
                     R"({"SDS":1,"SD1":0.6,"R":8,"hnFt":20,"levels":[{"heightFt":10,"weightKip":5},{"heightFt":20,"weightKip":5}]})");
  const auto& steps = at(r, "steps").elements();
  ASSERT_GT(steps.size(), 10u);
  for (const Value& s : steps) {
    EXPECT_EQ(keys_of(s), "symbol,description,formula,substitution,value,unit,codeRef");
    EXPECT_EQ(str(s, "codeRef").rfind("ASCE 7-22 §", 0), 0u) << test::to_json(s);
  }
  // Each intermediate once, in calculation order: Ta before Cs before V before the level forces.
  std::vector<std::string> symbols;
  for (const Value& s : steps) symbols.push_back(str(s, "symbol"));
  auto pos = [&](const std::string& sym) {
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      if (symbols[i] == sym) return i;
    }
    return symbols.size();
  };
  EXPECT_LT(pos("Ta"), pos("Cs"));
  EXPECT_LT(pos("Cs"), pos("V"));
  EXPECT_LT(pos("V"), pos("Fx (2)"));
  for (const auto& sym : symbols) EXPECT_EQ(std::count(symbols.begin(), symbols.end(), sym), 1) << sym;
  // A textual outcome carries no number.
  const Value t = ok("lateral_diaphragm_torsion_asce7_16", R"({"FxKip":10,"dimensionFt":50,"deltaMaxIn":1,"deltaMinIn":1})");
  bool textual = false;
  for (const Value& s : at(t, "steps").elements()) {
    if (str(s, "symbol") == "irregularity") {
      textual = true;
      EXPECT_EQ(at(s, "value").kind(), Kind::Null);
    }
  }
  EXPECT_TRUE(textual);
}

// Non-finite inputs never answer a number, and never a passing status.
TEST(LateralAnswers, NonFiniteInputsAreNotAvailable) {
  struct Case {
    const char* export_name;
    Value input;
    const char* note;
  };
  auto obj = [] { return Value::object(); };
  const std::vector<Case> cases{
      {"lateral_period_cs_asce7_16", obj().num("SDS", 1).num("SD1", 0.5).num("R", kNaN).num("hnFt", 30),
       "The check is not made: `R` must be a finite number."},
      {"lateral_spectrum_asce7_10", obj().num("SS", kInf).num("S1", 0.4).str("siteClass", "D"),
       "The check is not made: `SS` must be a finite number."},
      {"lateral_load_effects_asce7_22", obj().num("QE", kNaN).num("SDS", 1), "The check is not made: `QE` must be a finite number."},
      {"lateral_mwfrs_asce7_16",
       obj().num("windSpeedMph", kInf).str("exposure", "C").num("meanRoofHeightFt", 20).num("lengthFt", 10).num("widthFt", 10),
       "The check is not made: `windSpeedMph` must be a finite number."},
      {"lateral_diaphragm_distribute",
       obj().str("method", "rigid").str("direction", "X").num("storyForceKip", kNaN).set("lines", Value::array()),
       "The check is not made: `storyForceKip` must be a finite number."},
  };
  for (const auto& c : cases) {
    auto r = call_value(c.export_name, c.input);
    ASSERT_TRUE(r.ok()) << c.export_name;
    EXPECT_FALSE(at(r.value(), "available").as_bool()) << c.export_name;
    EXPECT_EQ(str(r.value(), "note"), c.note) << c.export_name;
  }
  // One story's non-finite displacement: that story and the one above it are not made.
  Value stories = Value::array();
  stories.push(obj().num("heightFt", 10).num("elasticDisplacementIn", 0.1));
  stories.push(obj().num("heightFt", 10).num("elasticDisplacementIn", kNaN));
  stories.push(obj().num("heightFt", 10).num("elasticDisplacementIn", 0.3));
  auto r = call_value("lateral_story_drift_asce7_16", obj().set("stories", stories).num("Cd", 4));
  ASSERT_TRUE(r.ok());
  const auto& s = at(r.value(), "stories").elements();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(str(s[0], "status"), "OK");
  EXPECT_EQ(str(s[1], "status"), "N/A");
  EXPECT_EQ(str(s[1], "note"), "`stories[1].elasticDisplacementIn` must be a finite number.");
  EXPECT_EQ(str(s[2], "status"), "N/A");
  EXPECT_EQ(at(r.value(), "governingIndex").as_number(), 0.0);
}

}  // namespace
}  // namespace pv::calc
