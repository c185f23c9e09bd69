// Native calls per second of the seismic brace check (AISC 341-16), at two depths in one run:
//   Core   - the check function on a decoded record (the baseline),
//   Export - the export through the shared value interface (parsed JSON view in, JSON text out).
// Run: pv_bench_steel_frame --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "design_check_bench.hpp"
#include "lateral/capacity/steel_braced_frame/checks.hpp"

namespace {

using namespace pv::calc;
using namespace pv::calc::lateral::capacity;

// An SCBF square HSS brace (the compare script passes the same input to the module).
const char* kBrace =
    R"({"system":"SCBF","configuration":"X","brace":{"shape":"RectHSS","A":9.74,"rx":2.28,"ry":2.28,"B":6,"H":6,)"
    R"("t":0.465},"fyKsi":50,"fuKsi":62,"Ry":1.3,"Rt":1.2,"eKsi":29000,"braceLcFt":15,"puBraceKip":250,)"
    R"("tuBraceKip":300,"comboName":"1.2D+E","methodology":"LRFD"})";

void BM_BracedFrameCore(benchmark::State& state) {
  const auto in = pv::bench::decoded<BracedFrameInput>(kBrace);
  for (auto _ : state) benchmark::DoNotOptimize(braced_frame(in, aisc341_16));
}

void BM_BracedFrameExport(benchmark::State& state) {
  pv::bench::run_export(state, "lateral_braced_frame_aisc341_16", kBrace);
}

BENCHMARK(BM_BracedFrameCore);
BENCHMARK(BM_BracedFrameExport);

}  // namespace

BENCHMARK_MAIN();
