// Native calls per second of the column bending, interaction and shear-wall line checks, each at
// two depths in the same run:
//   Core   - the check function on a decoded record (the baseline),
//   Export - the export through the shared value interface (parsed JSON view in, JSON text out).
// Run: pv_bench_wood_lateral --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "design_check_bench.hpp"
#include "lateral/capacity/records.hpp"
#include "lateral/capacity/sdpws.hpp"
#include "wood/member_records.hpp"
#include "wood/nds_common.hpp"

namespace pv::calc::wood {
WoodResult check_bending_x(const ColumnBendingParams& p, const NdsEdition& ed);
WoodResult check_interaction(const InteractionParams& p, const NdsEdition& ed);
}  // namespace pv::calc::wood
namespace pv::calc::lateral::capacity::wood_shear_wall {
WoodResult check_wall_line(const ShearWallLineParams& p, const SdpwsEdition& ed);
}

namespace {

using namespace pv::calc;
using pv::bench::decoded;
using pv::bench::run_export;

// The same inputs as compare_wood_lateral.mjs.
const char* kBendingX =
    R"({"mu":250,"comboName":"D+0.6W","cd":1.6,"b":1.5,"d":5.5,"sx":7.5625,"fb":875,"emin":510000,)"
    R"("methodology":"ASD","memberType":"DIM","grade":"No.2","species":"Spruce-Pine-Fir","heightFeet":10,"overrides":{"cm":1.0}})";
const char* kInteraction =
    R"({"fc":400,"Fc_prime":800,"FcEx":1200,"FcEy":900,"fbx":600,"Fbx_prime":1500,"FbE":2500,"fby":100,"Fby_prime":1700,)"
    R"x("compressionAvailable":true,"bendingXAvailable":true,"bendingYAvailable":true,"comboName":"D+0.75(L+W)"})x";
const char* kWallLine =
    R"({"shearLb":2000,"segments":[{"lengthFt":4,"heightFt":8},{"lengthFt":3,"heightFt":8},{"lengthFt":2,"heightFt":8}],)"
    R"("nominalUnitShearPlf":670,"loadType":"Seismic","methodology":"ASD","comboName":"E"})";

void BM_BendingXCore(benchmark::State& state) {
  const auto params = decoded<wood::ColumnBendingParams>(kBendingX);
  for (auto _ : state) benchmark::DoNotOptimize(wood::check_bending_x(params, wood::nds2018));
}
void BM_BendingXExport(benchmark::State& state) { run_export(state, "nds2018_check_bending_x", kBendingX); }

void BM_InteractionCore(benchmark::State& state) {
  const auto params = decoded<wood::InteractionParams>(kInteraction);
  for (auto _ : state) benchmark::DoNotOptimize(wood::check_interaction(params, wood::nds2018));
}
void BM_InteractionExport(benchmark::State& state) { run_export(state, "nds2018_check_interaction", kInteraction); }

void BM_WallLineCore(benchmark::State& state) {
  const auto params = decoded<lateral::capacity::ShearWallLineParams>(kWallLine);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        lateral::capacity::wood_shear_wall::check_wall_line(params, lateral::capacity::wood_shear_wall::sdpws2021));
  }
}
void BM_WallLineExport(benchmark::State& state) { run_export(state, "lateral_wood_shear_wall_sdpws2021", kWallLine); }

BENCHMARK(BM_BendingXCore);
BENCHMARK(BM_BendingXExport);
BENCHMARK(BM_InteractionCore);
BENCHMARK(BM_InteractionExport);
BENCHMARK(BM_WallLineCore);
BENCHMARK(BM_WallLineExport);

}  // namespace

BENCHMARK_MAIN();
