// Each reconcile command end to end (argument JSON text in, answer text out), and its parts:
// parsing the text, decoding the record, the engine step, encoding the result. The JSON
// round trip (parse + dump) of the same text is the baseline measured in the same run.
//
//   pv_model_engine_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "connections/reconcile_dispatch.hpp"
#include "connections/reconcile_result.hpp"
#include "pv/model/engine_json.hpp"
#include "pv/value/json/json_value.hpp"

namespace {

using namespace pv::model;

const std::string kWall = R"j({"input":{"recordId":"c1","reaction":"R2","supportingId":"b2","supportedId":"w7",
  "supported":{"x1":16,"y1":0,"x2":96,"y2":0},"supportedTag":"W7","supportedArrayKey":"walls",
  "supportedLengthFeet":20,"supporterNext":{"x1":0,"y1":0,"x2":64,"y2":0},"supporterNextTag":"B2",
  "supporterNextLen":{"combinedBeam":16}}})j";

const std::string kJoist = R"j({"input":{"recordId":"c1","reaction":"R1","supportingId":"b1","supportedId":"j1",
  "joist":{"x":100,"y":20,"w":180,"h":160,"rotated":true,"supports":[{"posFt":1},{"posFt":9},{"posFt":17}],
  "lengthFeet":18},"joistId":"j1","joistTag":"J1","joistArrayKey":"joists",
  "supporterNext":{"x1":140,"y1":0,"x2":140,"y2":200},"supporterNextTag":"B1",
  "supporterNextLen":{"combinedBeam":20},"supporterPrev":{"x1":140,"y1":0,"x2":140,"y2":200}}})j";

const std::string kColumn = R"j({"input":{"recordId":"c1","reaction":"R1","supportingId":"b1","supportedId":"col1",
  "recordTargetRatio":0.4,"colX":-50,"colY":10,"colTag":"C1","colId":"col1","colArrayKey":"columns",
  "colLinkedBeamId":"b1","beamNext":{"x1":0,"y1":0,"x2":100,"y2":0},"beamNextTag":"B1",
  "beamPrev":{"x1":0,"y1":10,"x2":100,"y2":10},"translateTarget":{"x":-50,"y":0}}})j";

std::string frs_text(int vertices) {
  nlohmann::json polygon = nlohmann::json::array();
  for (int i = 0; i < vertices; ++i) polygon.push_back({{"x", 3 * i}, {"y", (i % 2) * 40}});
  nlohmann::json edges = nlohmann::json::array();
  for (int i = 0; i < vertices; i += 2) edges.push_back({{"edgeIndex", i}, {"supportRefId", "b1"}});
  nlohmann::json input = {{"recordId", "c1"},  {"supportingId", "b1"}, {"supportedId", "f1"},
                          {"frsTag", "F1"},    {"supporterNext", {{"x1", 0}, {"y1", 0}, {"x2", 50}, {"y2", 0}}},
                          {"polygon", polygon}, {"bearingEdges", edges}};
  return nlohmann::json{{"input", input}}.dump();
}

const std::string kFrs = frs_text(4);
const std::string kFrsLarge = frs_text(1000);

void end_to_end(benchmark::State& state, const char* command, const std::string* text) {
  for (auto _ : state) {
    const auto args = nlohmann::json::parse(*text);
    auto answer = run_engine_command(command, args);
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}

void json_round_trip(benchmark::State& state, const std::string* text) {
  for (auto _ : state) {
    auto out = nlohmann::json::parse(*text).dump();
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}

void parse_only(benchmark::State& state, const std::string* text) {
  for (auto _ : state) {
    auto args = nlohmann::json::parse(*text);
    benchmark::DoNotOptimize(args);
  }
}

template <class Input>
void decode_only(benchmark::State& state, const std::string* text) {
  const auto args = nlohmann::json::parse(*text);
  const auto view = pv::value::json::view(args.at("input"));
  for (auto _ : state) {
    auto input = decode<Input>(view);
    benchmark::DoNotOptimize(input);
  }
  state.SetItemsProcessed(state.iterations());
}

template <class Input, class Step, class Encode>
void engine_and_encode(benchmark::State& state, const std::string* text, Step step, Encode encode, bool with_encode) {
  const auto args = nlohmann::json::parse(*text);
  auto decoded = decode<Input>(pv::value::json::view(args.at("input")));
  const Input& input = decoded.value();
  for (auto _ : state) {
    auto result = step(input);
    if (with_encode) {
      auto out = encode(result);
      benchmark::DoNotOptimize(out);
    } else {
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

auto wall_step = [](const LineBearingInput& in) { return reconcile_line_on_line(in, "shortenWall", true); };
auto pair_step = [](const LineBearingInput& in) { return reconcile_line_on_line(in, "shortenSpan", false); };
auto joist_step = [](const JoistBearingInput& in) { return reconcile_joist_bearing(in); };
auto column_step = [](const ColumnAboveBeamInput& in) { return reconcile_column_above_beam(in); };
auto frs_step = [](const FrsReconcileInput& in) { return reconcile_floor_roof_system(in); };
auto encode_rr = [](const ReconcileResult& r) { return encode_reconcile_result(r); };
auto encode_frs = [](const FrsReconcileResult& r) { return encode_frs_reconcile_result(r); };

}  // namespace

template <class Input, class Step, class Encode>
void register_command(const std::string& name, const char* command, const std::string* text, Step step,
                      Encode encode) {
  benchmark::RegisterBenchmark((name + "/end_to_end").c_str(),
                               [=](benchmark::State& st) { end_to_end(st, command, text); });
  benchmark::RegisterBenchmark((name + "/json_round_trip").c_str(),
                               [=](benchmark::State& st) { json_round_trip(st, text); });
  benchmark::RegisterBenchmark((name + "/parse").c_str(), [=](benchmark::State& st) { parse_only(st, text); });
  benchmark::RegisterBenchmark((name + "/decode").c_str(),
                               [=](benchmark::State& st) { decode_only<Input>(st, text); });
  benchmark::RegisterBenchmark((name + "/engine").c_str(), [=](benchmark::State& st) {
    engine_and_encode<Input>(st, text, step, encode, false);
  });
  benchmark::RegisterBenchmark((name + "/engine_encode").c_str(), [=](benchmark::State& st) {
    engine_and_encode<Input>(st, text, step, encode, true);
  });
}

int main(int argc, char** argv) {
  register_command<LineBearingInput>("wall_bearing", "engine_reconcile_wall_bearing", &kWall, wall_step, encode_rr);
  register_command<LineBearingInput>("bearing_pair", "engine_reconcile_bearing_pair", &kWall, pair_step, encode_rr);
  register_command<JoistBearingInput>("joist_bearing", "engine_reconcile_joist_bearing", &kJoist, joist_step,
                                      encode_rr);
  register_command<ColumnAboveBeamInput>("column_above_beam", "engine_reconcile_column_above_beam", &kColumn,
                                         column_step, encode_rr);
  register_command<FrsReconcileInput>("floor_roof_system", "engine_reconcile_floor_roof_system", &kFrs, frs_step,
                                      encode_frs);
  register_command<FrsReconcileInput>("floor_roof_system_1000", "engine_reconcile_floor_roof_system", &kFrsLarge,
                                      frs_step, encode_frs);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
