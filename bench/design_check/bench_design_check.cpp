// Native calls per second of two design checks, each at two depths in the same run:
//   Core   - the check function on a decoded record (the baseline),
//   Sweep  - the input sweep alone on the same decoded record (every number against its rule),
//   Export - the export through the shared value interface, as the module's binding calls it
//            (parsed JSON view in, JSON text out): decode + sweep + check + encode.
// Run: pv_bench_design_check --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "common/registry.hpp"
#include "design_check_bench.hpp"
#include "foundations/ibc_checks.hpp"
#include "wood/nds_common.hpp"

namespace {

using namespace pv::calc;
using pv::bench::decoded;
using pv::bench::run_export;

const char* kBending =
    R"({"demand":15000,"comboName":"D+L","cd":1.0,"b":5.5,"d":13.5,"sx":167.1,"fb":1350,"emin":580000,)"
    R"("methodology":"ASD","memberType":"TIMBER","bracing":{"Detailed":{"per_span":["FullyUnbraced",{"LengthFt":8}]}},)"
    R"("momentSign":"Positive","lengthFeet":20,"overrides":{"cm":1.0,"ct":1.0}})";
const char* kEccentric = R"({"p":10000,"ex":0.6,"ey":0.6,"b":5,"l":5,"qAllow":3000,"comboName":"D+L"})";

void BM_BendingCore(benchmark::State& state) {
  const auto params = decoded<wood::BendingParams>(kBending);
  for (auto _ : state) benchmark::DoNotOptimize(wood::check_bending(params, wood::nds2018));
}
void BM_BendingSweep(benchmark::State& state) {
  auto params = decoded<wood::BendingParams>(kBending);
  for (auto _ : state) {
    Sweep sweep("nds2018_check_bending");
    pv::value::walk_value(sweep, params);
    benchmark::DoNotOptimize(sweep.refusal().has_value());
  }
}
void BM_BendingExport(benchmark::State& state) { run_export(state, "nds2018_check_bending", kBending); }

void BM_EccentricCore(benchmark::State& state) {
  const auto params = decoded<foundations::EccentricParams>(kEccentric);
  for (auto _ : state) {
    benchmark::DoNotOptimize(foundations::check_eccentric_soil_bearing(params, foundations::ibc2018));
  }
}
void BM_EccentricSweep(benchmark::State& state) {
  auto params = decoded<foundations::EccentricParams>(kEccentric);
  for (auto _ : state) {
    Sweep sweep("ibc2018_check_eccentric_soil_bearing");
    pv::value::walk_value(sweep, params);
    benchmark::DoNotOptimize(sweep.refusal().has_value());
  }
}
void BM_EccentricExport(benchmark::State& state) {
  run_export(state, "ibc2018_check_eccentric_soil_bearing", kEccentric);
}

BENCHMARK(BM_BendingCore);
BENCHMARK(BM_BendingSweep);
BENCHMARK(BM_BendingExport);
BENCHMARK(BM_EccentricCore);
BENCHMARK(BM_EccentricSweep);
BENCHMARK(BM_EccentricExport);

}  // namespace

BENCHMARK_MAIN();
