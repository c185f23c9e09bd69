// Native calls per second of lateral_concrete_shear_wall_aci318_19 and
// lateral_csw_neutral_axis_depth_at_axial_aci318_19 through the export table, as the binding calls
// them (a parsed JSON view in, JSON text out), on the inputs of inputs.json.
// Run: pv_bench_concrete_shear_wall <inputs.json> --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "design_check_bench.hpp"

namespace {

using pv::bench::call_export;

void BM_ConcreteShearWall(benchmark::State& s) { call_export(s, "lateral_concrete_shear_wall_aci318_19"); }
void BM_NeutralAxisDepth(benchmark::State& s) { call_export(s, "lateral_csw_neutral_axis_depth_at_axial_aci318_19"); }

BENCHMARK(BM_ConcreteShearWall);
BENCHMARK(BM_NeutralAxisDepth);

}  // namespace

int main(int argc, char** argv) {
  return pv::bench::main_with_inputs(argc, argv, "usage: pv_bench_concrete_shear_wall <inputs.json> [benchmark flags]");
}
