// libFuzzer entry (clang++ -fsanitize=fuzzer).
#include "fuzz/fuzz_one.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pv::model::fuzz::run_one(data, size);
  return 0;
}
