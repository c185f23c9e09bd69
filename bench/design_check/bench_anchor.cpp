// Native calls per second of two anchorage checks (ACI 318-19), each at two depths in one run:
//   Core   - the check function on a decoded record (the baseline),
//   Export - the export through the shared value interface (parsed JSON view in, JSON text out).
// Run: pv_bench_anchor --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "concrete/anchor/checks.hpp"
#include "design_check_bench.hpp"

namespace {

using namespace pv::calc;
using pv::bench::decoded;
using pv::bench::run_export;
using namespace pv::calc::concrete::anchor;

// A 2 x 2 group near two edges; a row of four anchors at an edge of a thin member.
const char* kBreakoutTension =
    R"({"nuaKip":20,"comboName":"U1","fcPsi":4000,"hefIn":6,"nX":2,"nY":2,"sXIn":6,"sYIn":6,)"
    R"("edgeXNegIn":4,"edgeYNegIn":5,"eNxIn":1,"uncracked":false})";
const char* kBreakoutShear =
    R"({"vuaKip":20,"comboName":"U1","fcPsi":4000,"daIn":0.75,"hefIn":8,"ca1In":18,"ca2In":10,"haIn":12,)"
    R"("nAlongEdge":4,"sAlongEdgeIn":9,"edgeReinforcement":"Bar"})";

void BM_BreakoutTensionCore(benchmark::State& state) {
  const auto in = decoded<AnchorBreakoutTensionInput>(kBreakoutTension);
  for (auto _ : state) benchmark::DoNotOptimize(check_concrete_breakout_tension(in, aci318_19));
}
void BM_BreakoutTensionExport(benchmark::State& state) {
  run_export(state, "aci318_19_check_concrete_breakout_tension", kBreakoutTension);
}
void BM_BreakoutShearCore(benchmark::State& state) {
  const auto in = decoded<BreakoutShearInput>(kBreakoutShear);
  for (auto _ : state) benchmark::DoNotOptimize(check_concrete_breakout_shear_direction(in, aci318_19));
}
void BM_BreakoutShearExport(benchmark::State& state) {
  run_export(state, "aci318_19_check_concrete_breakout_shear_direction", kBreakoutShear);
}

BENCHMARK(BM_BreakoutTensionCore);
BENCHMARK(BM_BreakoutTensionExport);
BENCHMARK(BM_BreakoutShearCore);
BENCHMARK(BM_BreakoutShearExport);

}  // namespace

BENCHMARK_MAIN();
