// The harness of the design-check benchmarks: an export called as the module's binding calls it
// (a parsed JSON view in, JSON text out), and a record decoded as the export would decode it, for
// the baselines that call the typed check directly.
#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "pv/calc/engine.hpp"
#include "pv/value/json/json_value.hpp"
#include "pv/value/json_text_writer.hpp"
#include "pv/value/record.hpp"

namespace pv::bench {

template <class T>
T decoded(const char* json) {
  const auto parsed = nlohmann::json::parse(json);
  return value::decode<T>(value::json::view(parsed)).value();
}

// The export is looked up once; each iteration decodes, checks and encodes.
inline void run_export(benchmark::State& state, std::string_view name,
                       const nlohmann::json& parsed) {
  const calc::ExportEntry* e = calc::find_export(name);
  for (auto _ : state) {
    value::JsonTextWriter out;
    benchmark::DoNotOptimize(e->fn(value::json::view(parsed), out));
    benchmark::DoNotOptimize(out.text().size());
  }
}
inline void run_export(benchmark::State& state, const char* name, const char* json) {
  run_export(state, name, nlohmann::json::parse(json));
}

// The inputs file named on the command line, by export name (see main_with_inputs).
inline nlohmann::json& inputs() {
  static nlohmann::json all;
  return all;
}

// The export called by its name each iteration, on its input in the inputs file.
inline void call_export(benchmark::State& state, const std::string& name) {
  const nlohmann::json& input = inputs().at(name);
  for (auto _ : state) {
    std::string text;
    value::JsonTextWriter out(text);
    benchmark::DoNotOptimize(calc::call(name, value::json::view(input), out).ok());
    benchmark::DoNotOptimize(text.size());
  }
}

// main() of a benchmark whose first argument is its inputs file; the rest are the library's flags.
inline int main_with_inputs(int argc, char** argv, const char* usage) {
  if (argc < 2) {
    std::cerr << usage << "\n";
    return 2;
  }
  std::ifstream f(argv[1]);
  inputs() = nlohmann::json::parse(f);
  argv[1] = argv[0];
  int n = argc - 1;
  benchmark::Initialize(&n, argv + 1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace pv::bench
