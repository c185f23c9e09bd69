// The model engine's shared steps and load-path operations natively, one benchmark per case
// of an inputs file (written by compare.mjs, which runs the same cases in WebAssembly):
//   pv_model_engine_wasm_bench_native --inputs=<file.json> [benchmark flags]
// Each case runs as bench_case.hpp calls it (also timed in WebAssembly by compare.mjs --floor).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench_case.hpp"

namespace {

struct BenchCase {
  std::string name;
  std::string command;
  nlohmann::json input;
};

std::vector<BenchCase> g_cases;  // kept alive for the registered benchmarks

void run_case(benchmark::State& state, const BenchCase* c) {
  pv::bench::ModelCall call{c->command, &c->input};
  pv::bench::prepare_model_call(call);
  for (auto _ : state) benchmark::DoNotOptimize(pv::bench::run_model_call(call));
}

}  // namespace

int main(int argc, char** argv) {
  std::string inputs;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string_view a(argv[i]);
    if (a.rfind("--inputs=", 0) == 0) {
      inputs = std::string(a.substr(9));
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (inputs.empty()) {
    std::fputs("usage: pv_model_engine_wasm_bench_native --inputs=<file.json> [benchmark flags]\n", stderr);
    return 2;
  }
  std::string text;
  if (std::FILE* f = std::fopen(inputs.c_str(), "rb")) {
    char buf[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
  }
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.contains("cases")) {
    std::fprintf(stderr, "cannot read the cases of %s\n", inputs.c_str());
    return 2;
  }
  for (const auto& c : doc["cases"]) {
    g_cases.push_back({c["name"].get<std::string>(), c["command"].get<std::string>(), c["input"]});
  }
  for (const auto& c : g_cases) {
    pv::bench::ModelCall call{c.command, &c.input};
    if (!pv::bench::prepare_model_call(call)) {
      std::fprintf(stderr, "no operation %s\n", c.command.c_str());
      return 2;
    }
    benchmark::RegisterBenchmark(c.name.c_str(), run_case, &c);
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
