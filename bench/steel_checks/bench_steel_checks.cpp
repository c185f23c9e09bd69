// Native calls per second of three steel checks, each at two depths in the same run:
//   Core   - the check function on a decoded record (the baseline),
//   Export - the export through the shared value interface (parsed JSON in, JSON text out).
// The cases: a W18x50 in the inelastic lateral-torsional buckling range (360-16 F2.2), a
// slender-walled 12 x 8 x 0.174 HSS column (360-16 E7), Cb of a 61-station moment diagram.
// Run: pv_bench_steel_checks --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "design_check_bench.hpp"
#include "steel/checks.hpp"

namespace {

using namespace pv::calc;
using pv::bench::decoded;
using pv::bench::run_export;

const char* kBending = R"({"muKipFt":266,"comboName":"1.2D+1.6L","methodology":"LRFD","section":{"shape":"I","A":14.7,"d":18.0,"bf":7.5,"tf":0.57,"tw":0.355,"h":16.05,"Ix":800,"Zx":101,"Sx":88.9,"Iy":40.1,"ry":1.65,"J":1.24,"Cw":3040,"rts":1.98,"ho":17.4},"fyKsi":50,"unbracedLengthFt":11.67,"cb":1.01})";
const char* kCompression = R"({"puKip":100,"comboName":"1.2D+1.6L","methodology":"LRFD","section":{"shape":"RectHSS","A":6.84,"B":8.0,"H":12.0,"t":0.174,"rx":4.72,"ry":3.31},"fyKsi":50,"lcxFt":15,"lcyFt":15})";
const char* kCb = R"({"xFt":[0.0,0.583333,1.166667,1.75,2.333333,2.916667,3.5,4.083333,4.666667,5.25,5.833333,6.416667,7.0,7.583333,8.166667,8.75,9.333333,9.916667,10.5,11.083333,11.666667,12.25,12.833333,13.416667,14.0,14.583333,15.166667,15.75,16.333333,16.916667,17.5,18.083333,18.666667,19.25,19.833333,20.416667,21.0,21.583333,22.166667,22.75,23.333333,23.916667,24.5,25.083333,25.666667,26.25,26.833333,27.416667,28.0,28.583333,29.166667,29.75,30.333333,30.916667,31.5,32.083333,32.666667,33.25,33.833333,34.416667,35.0],"mKipFt":[0.0,2.710311,5.328751,7.855313,10.289999,12.632814,14.88375,17.042811,19.110001,21.085313,22.968749,24.760313,26.46,28.067812,29.583751,31.007813,32.339999,33.580313,34.72875,35.785312,36.750001,37.622813,38.40375,39.092813,39.69,40.195312,40.60875,40.930313,41.16,41.297813,41.34375,41.297813,41.16,40.930313,40.60875,40.195312,39.69,39.092813,38.40375,37.622813,36.750001,35.785312,34.72875,33.580313,32.339999,31.007812,29.583751,28.067812,26.46,24.760313,22.968749,21.085313,19.110001,17.042811,14.88375,12.632814,10.289999,7.855313,5.328751,2.710311,0.0]})";

void BM_SteelBendingCore(benchmark::State& state) {
  const auto in = decoded<steel::SteelBendingInput>(kBending);
  for (auto _ : state) benchmark::DoNotOptimize(steel::check_bending(in, steel::aisc360_16));
}
void BM_SteelBendingExport(benchmark::State& state) { run_export(state, "aisc360_16_check_bending", kBending); }

void BM_SteelCompressionCore(benchmark::State& state) {
  const auto in = decoded<steel::SteelCompressionInput>(kCompression);
  for (auto _ : state) benchmark::DoNotOptimize(steel::check_compression(in, steel::aisc360_16));
}
void BM_SteelCompressionExport(benchmark::State& state) {
  run_export(state, "aisc360_16_check_compression", kCompression);
}

void BM_SteelCbCore(benchmark::State& state) {
  const auto in = decoded<steel::MomentDiagramInput>(kCb);
  for (auto _ : state) benchmark::DoNotOptimize(steel::compute_cb_from_diagram(in, steel::aisc360_16));
}
void BM_SteelCbExport(benchmark::State& state) { run_export(state, "aisc360_16_compute_cb_from_diagram", kCb); }

BENCHMARK(BM_SteelBendingCore);
BENCHMARK(BM_SteelBendingExport);
BENCHMARK(BM_SteelCompressionCore);
BENCHMARK(BM_SteelCompressionExport);
BENCHMARK(BM_SteelCbCore);
BENCHMARK(BM_SteelCbExport);

}  // namespace

BENCHMARK_MAIN();
