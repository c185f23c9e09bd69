// Native calls per second of three lateral operations through the export table, as the binding
// calls them (a parsed JSON view in, JSON text out). The inputs are those of lateral_inputs.json,
// which lateral_compare.mjs also gives the WebAssembly module.
// Run: pv_bench_lateral <lateral_inputs.json> --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "design_check_bench.hpp"

namespace {

using pv::bench::call_export;

void BM_Elf16TenLevels(benchmark::State& s) { call_export(s, "lateral_elf_asce7_16"); }
void BM_Mwfrs22TenHeights(benchmark::State& s) { call_export(s, "lateral_mwfrs_asce7_22"); }
void BM_DistributeRigidEightLines(benchmark::State& s) { call_export(s, "lateral_diaphragm_distribute"); }

BENCHMARK(BM_Elf16TenLevels);
BENCHMARK(BM_Mwfrs22TenHeights);
BENCHMARK(BM_DistributeRigidEightLines);

}  // namespace

int main(int argc, char** argv) {
  return pv::bench::main_with_inputs(argc, argv, "usage: pv_bench_lateral <lateral_inputs.json> [benchmark flags]");
}
