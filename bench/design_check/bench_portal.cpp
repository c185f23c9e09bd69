// Native calls per second of the portal frame under the direct analysis method (360-16), at two
// depths in the same run:
//   Core   - the analysis on a decoded record (the baseline),
//   Export - the export through the shared value interface (parsed JSON view in, JSON text out).
// Run: pv_bench_portal --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "design_check_bench.hpp"
#include "lateral/frame/portal_records.hpp"
#include "steel/common.hpp"

namespace pv::calc::lateral::frame {
PortalFrameResult portal_frame_direct(const PortalFrameInput& in, const steel::Aisc360Edition& ed);
}

namespace {

using namespace pv::calc;

// The same inputs as compare_portal.mjs: fixed bases, the right column past αPr/Pns = 0.5 so
// that τb is settled by repeated analyses, and the same frame with light gravity (τb = 1).
const char* kHeavy =
    R"({"heightFt":15,"spanFt":30,"base":"Fixed","column":{"shape":"I","A":14.6,"Ix":391},"beam":{"shape":"I","A":10.3,"Ix":510},)"
    R"("eKsi":29000,"fyKsi":50,"lateralKip":30,"gravityLeftKip":350,"gravityRightKip":420,"leaningGravityKip":0,)"
    R"("comboName":"1.2D+1.0W+L","methodology":"LRFD"})";
const char* kLight =
    R"({"heightFt":15,"spanFt":30,"base":"Fixed","column":{"shape":"I","A":14.6,"Ix":391},"beam":{"shape":"I","A":10.3,"Ix":510},)"
    R"("eKsi":29000,"fyKsi":50,"lateralKip":10,"gravityLeftKip":60,"gravityRightKip":60,"leaningGravityKip":120,)"
    R"("comboName":"1.2D+1.0W+L","methodology":"LRFD"})";

void run_export(benchmark::State& state, const char* json) {
  pv::bench::run_export(state, "lateral_portal_frame_direct_aisc360_16", json);
}

void run_core(benchmark::State& state, const char* json) {
  const auto in = pv::bench::decoded<lateral::frame::PortalFrameInput>(json);
  for (auto _ : state) benchmark::DoNotOptimize(lateral::frame::portal_frame_direct(in, steel::aisc360_16));
}

void BM_PortalHeavyCore(benchmark::State& state) { run_core(state, kHeavy); }
void BM_PortalHeavyExport(benchmark::State& state) { run_export(state, kHeavy); }
void BM_PortalLightCore(benchmark::State& state) { run_core(state, kLight); }
void BM_PortalLightExport(benchmark::State& state) { run_export(state, kLight); }

BENCHMARK(BM_PortalHeavyCore);
BENCHMARK(BM_PortalHeavyExport);
BENCHMARK(BM_PortalLightCore);
BENCHMARK(BM_PortalLightExport);

}  // namespace

BENCHMARK_MAIN();
