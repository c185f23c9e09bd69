#pragma once
// Embedment of poles and posts (answer `PoleEmbedmentResult`, built as an object).

#include <string>
#include <string_view>
#include <vector>

#include "common/object.hpp"
#include "foundations/ibc_checks.hpp"
#include "foundations/records.hpp"

namespace pv::calc::foundations::pole_embedment {

struct PoleRefusal {
  std::string code, channel, message;
};

struct PoleEmbedmentResult {
  std::string code;
  double requiredDepthFt = 0.0;
  std::string governingCase;
  double aFt = 0.0, sUsedPsf = 0.0, effectiveLateralBearingPerFt = 0.0, pressureDepthFt = 0.0;
  bool pressureDepthCapped = false;
  double providedDepthFt = 0.0;
  bool adequate = false;
  double unity = 0.0;  // infinite (null) where no depth is provided
  bool converged = false, verticalChecked = false;
  double verticalPressurePsf = 0.0, verticalAllowablePsf = 0.0;
  bool verticalAdequate = false;
  double verticalUnity = 0.0;
  std::vector<PoleRefusal> refusals;
  bool refused = false;  // the lateral check was refused
  std::vector<std::string> limitations;
};
void encode_value(value::Builder& out, const PoleEmbedmentResult& r);
// A refused input: a refusal naming it ("INPUT_NOT_FINITE", "INPUT_OUT_OF_RANGE" or
// "INPUT_REFUSED", on the channel of its key), nothing adequate; an answer that refused its
// input itself keeps its own refusals.
void refuse_answer(PoleEmbedmentResult& r, std::string_view note);

PoleEmbedmentResult check_pole_post_embedment(const PoleEmbedmentParams& in, const IbcEdition& ed);

}  // namespace pv::calc::foundations::pole_embedment
