// One design check per family, each at two depths in the same run, so that a family whose export
// costs much more than its check shows:
//   Core   - the check function on a decoded record (the baseline),
//   Export - the export as the module's binding calls it (parsed JSON view in, JSON text out).
// The inputs are those of families_inputs.json ({family: [export, input]}), which
// compare_families.mjs also gives the WebAssembly module.
// Run: pv_bench_families <families_inputs.json> --benchmark_repetitions=9
// --benchmark_report_aggregates_only=true
//
// With --instructions N after the inputs file it runs each depth N times between callgrind's
// client requests instead (instructions.sh reads the counts): a load-independent figure. With
// --export <family> N it calls that family's export N times and nothing else, for a profile:
//   valgrind --tool=callgrind --toggle-collect='pv::calc::exports::*' pv_bench_families <inputs>
//   --export Wood 2000
#include <valgrind/callgrind.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/object.hpp"
#include "concrete/beam/records.hpp"
#include "concrete/edition.hpp"
#include "demand/records.hpp"
#include "design_check_bench.hpp"
#include "foundations/ibc_checks.hpp"
#include "lateral/capacity/steel_braced_frame/checks.hpp"
#include "masonry/common.hpp"
#include "masonry/records.hpp"
#include "solver/torsion_records.hpp"
#include "steel/checks.hpp"
#include "wood/nds_common.hpp"

// The typed checks that only their own file declares.
namespace pv::calc::concrete {
ConcreteResult check_cb_shear(const CbShearInput& in, const Aci318Edition& ed);
}
namespace pv::calc::masonry {
MasonryModuli compute_em(const MasonryEmInput& in, const TmsEdition& ed);
}
namespace pv::calc::demand {
value::Result<Object> factor_pmv5(const PmvFactorInput& in);
}
namespace pv::calc::solver {
value::Result<Object> i_shape_torsion_stresses(const IShapeStressInput& in);
}

namespace {

using namespace pv::calc;

struct Family {
  const char* key;
  // The check on its record, decoded once: call the answer n times.
  std::function<std::function<void()>(const nlohmann::json& input)> prepare;
};

template <class In, class Check>
Family family(const char* key, Check check) {
  return Family{key, [check](const nlohmann::json& input) -> std::function<void()> {
                  return [check, in = pv::value::decode<In>(pv::value::json::view(input)).value()] {
                    benchmark::DoNotOptimize(check(in));
                  };
                }};
}

const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      family<wood::BendingParams>(
          "Wood", [](const auto& in) { return wood::check_bending(in, wood::nds2018); }),
      family<steel::SteelBendingInput>(
          "Steel", [](const auto& in) { return steel::check_bending(in, steel::aisc360_16); }),
      family<concrete::CbShearInput>(
          "Concrete",
          [](const auto& in) { return concrete::check_cb_shear(in, concrete::aci318_19); }),
      family<masonry::MasonryEmInput>(
          "Masonry", [](const auto& in) { return masonry::compute_em(in, masonry::tms402_16); }),
      family<foundations::EccentricParams>("Foundations",
                                           [](const auto& in) {
                                             return foundations::check_eccentric_soil_bearing(
                                                 in, foundations::ibc2018);
                                           }),
      family<lateral::capacity::BracedFrameInput>("Lateral",
                                                  [](const auto& in) {
                                                    return lateral::capacity::braced_frame(
                                                        in, lateral::capacity::aisc341_16);
                                                  }),
      family<demand::PmvFactorInput>("Demand",
                                     [](const auto& in) { return demand::factor_pmv5(in); }),
      family<solver::IShapeStressInput>(
          "Solver", [](const auto& in) { return solver::i_shape_torsion_stresses(in); }),
  };
  return all;
}

const std::string& export_of(const Family& f) {
  return pv::bench::inputs().at(f.key).at(0).get_ref<const std::string&>();
}
const nlohmann::json& input_of(const Family& f) {
  return pv::bench::inputs().at(f.key).at(1);
}

void export_n(const Family& f, long n) {
  const ExportEntry* e = find_export(export_of(f));
  const nlohmann::json& input = input_of(f);
  for (long i = 0; i < n; ++i) {
    pv::value::JsonTextWriter out;
    benchmark::DoNotOptimize(e->fn(pv::value::json::view(input), out));
    benchmark::DoNotOptimize(out.text().size());
  }
}

// Each depth once to warm up, then n times between a zeroing and a dump named after it.
void count_instructions(long n) {
  // callgrind reads a dump's name after the request: the names outlive the run.
  static std::vector<std::string> names;
  names.reserve(2 * families().size());
  for (const Family& f : families()) {
    names.push_back(std::string(f.key) + "Core");
    names.push_back(std::string(f.key) + "Export");
  }
  std::size_t k = 0;
  for (const Family& f : families()) {
    const auto core = f.prepare(input_of(f));
    core();
    export_n(f, 1);
    CALLGRIND_ZERO_STATS;
    for (long i = 0; i < n; ++i) core();
    CALLGRIND_DUMP_STATS_AT(names[k++].c_str());
    export_n(f, n);
    CALLGRIND_DUMP_STATS_AT(names[k++].c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage =
      "usage: pv_bench_families <families_inputs.json> [--instructions N | benchmark flags]";
  if (argc >= 4 && std::strcmp(argv[2], "--instructions") == 0) {
    std::ifstream f(argv[1]);
    pv::bench::inputs() = nlohmann::json::parse(f);
    count_instructions(std::atol(argv[3]));
    return 0;
  }
  // --print: each family's answer, one a line.
  if (argc >= 3 && std::strcmp(argv[2], "--print") == 0) {
    std::ifstream f(argv[1]);
    pv::bench::inputs() = nlohmann::json::parse(f);
    for (const Family& fam : families()) {
      pv::value::JsonTextWriter out;
      (void)find_export(export_of(fam))->fn(pv::value::json::view(input_of(fam)), out);
      std::cout << fam.key << " " << out.text() << "\n";
    }
    return 0;
  }
  // --export <family> N: that export N times and nothing else, for a profiler.
  if (argc >= 5 && std::strcmp(argv[2], "--export") == 0) {
    std::ifstream f(argv[1]);
    pv::bench::inputs() = nlohmann::json::parse(f);
    for (const Family& fam : families())
      if (std::strcmp(fam.key, argv[3]) == 0) export_n(fam, std::atol(argv[4]));
    return 0;
  }
  for (const Family& f : families()) {
    benchmark::RegisterBenchmark((std::string("BM_") + f.key + "Core").c_str(),
                                 [&f](benchmark::State& state) {
                                   const auto core = f.prepare(input_of(f));
                                   for (auto _ : state) core();
                                 });
    benchmark::RegisterBenchmark(
        (std::string("BM_") + f.key + "Export").c_str(),
        [&f](benchmark::State& state) { pv::bench::run_export(state, export_of(f), input_of(f)); });
  }
  return pv::bench::main_with_inputs(argc, argv, usage);
}
