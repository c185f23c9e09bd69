// One fuzz input: JSON text run through every engine command, as the argument object and
// wrapped as `input`. Aborts when an answer breaks its contract (success text that is not
// JSON, an error without text).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pv::model::fuzz {

void run_one(const std::uint8_t* data, std::size_t size);

}  // namespace pv::model::fuzz
