#pragma once
// Embedment of poles and posts (answer `PoleEmbedmentResult`, built directly as a value).

#include "common/value.hpp"
#include "foundations/ibc_checks.hpp"
#include "foundations/records.hpp"

namespace pv::calc::foundations::pole_embedment {

Value check_pole_post_embedment(const IbcEdition& ed, const PoleEmbedmentParams& in);

}  // namespace pv::calc::foundations::pole_embedment
