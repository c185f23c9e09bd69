// The WebAssembly floor of the model engine's calls: the native benchmark's own loop
// (bench_case.hpp: parsed JSON in, JSON text out) compiled for wasm32, on an input parsed once
// into the module's memory, so that no script value and no host function is involved. Driven
// by compare.mjs --floor; built in the WebAssembly build on request (target pv_model_engine_floor).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench_case.hpp"
#include "pv/value/wasm/call_heap.hpp"

namespace {

std::string text;  // the command, then the input's JSON text, as compare.mjs writes them
nlohmann::json input;
std::string command;
pv::bench::ModelCall call;

}  // namespace

extern "C" void __wasm_call_ctors(void);

extern "C" {

__attribute__((export_name("floor_start"))) void floor_start() { __wasm_call_ctors(); }

// Room for `size` bytes of text; the address to write them at.
__attribute__((export_name("floor_text"))) char* floor_text(std::uint32_t size) {
  text.assign(size, '\0');
  return text.data();
}

// The case in the text: its first `command_size` bytes name the operation, the rest is the
// input. 0 when it is no case of the engine.
__attribute__((export_name("floor_prepare"))) std::uint32_t floor_prepare(std::uint32_t command_size) {
  command = text.substr(0, command_size);
  input = nlohmann::json::parse(text.substr(command_size), nullptr, false);
  if (input.is_discarded()) return 0;
  call = pv::bench::ModelCall{command, &input};
  return pv::bench::prepare_model_call(call) ? 1 : 0;
}

// `calls` calls of the case, each on the modules' call heap when `heap` is set (malloc's
// otherwise); the sum of their answers' sizes.
__attribute__((export_name("floor_run"))) std::uint32_t floor_run(std::uint32_t calls, std::uint32_t heap) {
  std::size_t sum = 0;
  for (std::uint32_t i = 0; i < calls; ++i) {
    if (heap != 0) {
      const pv::value::wasm::CallHeap scope;
      sum += pv::bench::run_model_call(call);
    } else {
      sum += pv::bench::run_model_call(call);
    }
  }
  return static_cast<std::uint32_t>(sum);
}
}
