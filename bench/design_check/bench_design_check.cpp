// Native calls per second of two design checks, each at three depths in the same run:
//   Core   - the edition function on a decoded record (the baseline),
//   Export - the export wrapper on an engine value (decode + check + encode),
//   Bridge - the same export through the shared value interface, as the binding calls it
//            (parsed JSON view in, JSON text out).
// Run: pv_bench_design_check --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "foundations/ibc2018.hpp"
#include "pv/value/json/json_value.hpp"
#include "pv/value/json_text_writer.hpp"
#include "wasm/exports.hpp"
#include "wasm/records.hpp"
#include "wasm/value_bridge.hpp"
#include "wood/nds2018.hpp"

namespace {

using namespace pv::calc;

const char* kBending =
    R"({"demand":15000,"comboName":"D+L","cd":1.0,"b":5.5,"d":13.5,"sx":167.1,"fb":1350,"emin":580000,)"
    R"("methodology":"ASD","memberType":"TIMBER","bracing":{"Detailed":{"per_span":["FullyUnbraced",{"LengthFt":8}]}},)"
    R"("momentSign":"Positive","lengthFeet":20,"overrides":{"cm":1.0,"ct":1.0}})";
const char* kEccentric = R"({"p":10000,"ex":0.6,"ey":0.6,"b":5,"l":5,"qAllow":3000,"comboName":"D+L"})";

Value engine_value(const char* json) {
  const auto parsed = nlohmann::json::parse(json);
  return wasm::from_view(pv::value::json::view(parsed));
}

void BM_BendingCore(benchmark::State& state) {
  const auto params = wasm::decode_bending_params(engine_value(kBending)).value();
  for (auto _ : state) benchmark::DoNotOptimize(wood::nds2018::check_bending(params));
}
void BM_BendingExport(benchmark::State& state) {
  const Value arg = engine_value(kBending);
  for (auto _ : state) benchmark::DoNotOptimize(wasm::nds2018_check_bending(arg));
}
void BM_BendingBridge(benchmark::State& state) {
  const auto parsed = nlohmann::json::parse(kBending);
  for (auto _ : state) {
    pv::value::JsonTextWriter out;
    benchmark::DoNotOptimize(wasm::call("nds2018_check_bending", pv::value::json::view(parsed), out));
    benchmark::DoNotOptimize(out.text().size());
  }
}

void BM_EccentricCore(benchmark::State& state) {
  const auto params = wasm::decode_eccentric_params(engine_value(kEccentric)).value();
  for (auto _ : state) benchmark::DoNotOptimize(foundations::ibc2018::check_eccentric_soil_bearing(params));
}
void BM_EccentricExport(benchmark::State& state) {
  const Value arg = engine_value(kEccentric);
  for (auto _ : state) benchmark::DoNotOptimize(wasm::ibc2018_check_eccentric_soil_bearing(arg));
}
void BM_EccentricBridge(benchmark::State& state) {
  const auto parsed = nlohmann::json::parse(kEccentric);
  for (auto _ : state) {
    pv::value::JsonTextWriter out;
    benchmark::DoNotOptimize(wasm::call("ibc2018_check_eccentric_soil_bearing", pv::value::json::view(parsed), out));
    benchmark::DoNotOptimize(out.text().size());
  }
}

BENCHMARK(BM_BendingCore);
BENCHMARK(BM_BendingExport);
BENCHMARK(BM_BendingBridge);
BENCHMARK(BM_EccentricCore);
BENCHMARK(BM_EccentricExport);
BENCHMARK(BM_EccentricBridge);

}  // namespace

BENCHMARK_MAIN();
