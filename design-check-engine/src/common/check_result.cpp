#include "common/check_result.hpp"

#include <cmath>

namespace pv::calc {

void refuse_answer(CheckResult& r, std::string_view note) {
  if (!std::isfinite(r.demand)) r.demand = 0.0;
  r.capacity = 0.0;
  r.unity = 0.0;
  r.intermediates = Intermediates{};
  r.not_made(std::string(note));
}

}  // namespace pv::calc
