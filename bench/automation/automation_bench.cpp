// Round trips of the automation protocol through the host-less harness (driver ->
// intake -> fake host -> reply -> record), beside a baseline that only echoes the
// same line through two pipes and a thread. Run with --benchmark_repetitions=5 and
// compare the medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "harness.hpp"
#include "pv/automation/json_text.hpp"
#include "pv/automation/records.hpp"
#include "pv/automation/request.hpp"

namespace {

using pv::automation::harness::Harness;
using pv::automation::harness::request_line;

// Baseline: the line goes to a thread through one pipe and comes back through another.
void BM_PipeEchoBaseline(benchmark::State& state) {
  int to[2], from[2];
  if (pipe2(to, O_CLOEXEC) != 0 || pipe2(from, O_CLOEXEC) != 0) {
    state.SkipWithError("pipe");
    return;
  }
  std::thread echo([&] {
    char buf[65536];
    for (;;) {
      const ssize_t n = read(to[0], buf, sizeof buf);
      if (n <= 0) break;
      if (write(from[1], buf, static_cast<std::size_t>(n)) != n) break;
    }
  });
  const std::string line = request_line("bench", "ping") + "\n";
  std::string back;
  char buf[65536];
  for (auto _ : state) {
    if (write(to[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
    back.clear();
    while (back.size() < line.size()) {
      const ssize_t n = read(from[0], buf, sizeof buf);
      if (n <= 0) break;
      back.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(to[1]);
  echo.join();
  close(to[0]);
  close(from[0]);
  close(from[1]);
  state.SetItemsProcessed(state.iterations());
}

struct Served {
  Served() {
    (void)h.host().register_host();
    (void)h.host().ready(h.host().session);
    (void)h.read_line();
    h.host().serve_automatically();
  }
  Harness h;
};

// One request at a time: the latency of a full round trip.
void BM_HarnessRoundTrip(benchmark::State& state) {
  Served s;
  std::uint64_t i = 0;
  for (auto _ : state) {
    s.h.send_line(request_line("r" + std::to_string(i++), "ping"));
    if (!s.h.read_line()) {
      state.SkipWithError("no response");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// Sixteen requests outstanding: requests per second.
void BM_HarnessWindow16(benchmark::State& state) {
  Served s;
  std::uint64_t sent = 0, answered = 0;
  for (auto _ : state) {
    while (sent - answered < 16) s.h.send_line(request_line("w" + std::to_string(sent++), "ping"));
    if (!s.h.read_line()) {
      state.SkipWithError("no response");
      break;
    }
    ++answered;
  }
  while (answered < sent && s.h.read_line()) ++answered;
  state.SetItemsProcessed(state.iterations());
}

// The strict reading of one request line alone, and a plain parse of the same text.
void BM_ReadRequestStrict(benchmark::State& state) {
  const std::string line = request_line("r", "invoke", {{"command", "engine_valid_tconnect_pair"},
                                                       {"args", {{"supportingType", "beam"}, {"supportedType", "joist"}}}});
  for (auto _ : state) benchmark::DoNotOptimize(pv::automation::read_request(line));
}
void BM_ParsePlainBaseline(benchmark::State& state) {
  const std::string line = request_line("r", "invoke", {{"command", "engine_valid_tconnect_pair"},
                                                       {"args", {{"supportingType", "beam"}, {"supportedType", "joist"}}}});
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(line));
}

// Measuring a 1 MiB reply against the budget, and writing its text.
void BM_ResponseFrameMeasure(benchmark::State& state) {
  const nlohmann::json reply = {{"data", std::string(1 << 20, 'd')}, {"requestId", "r"}};
  for (auto _ : state) benchmark::DoNotOptimize(pv::automation::fits_response_frame(reply, 4194304));
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
void BM_ResponseTextBaseline(benchmark::State& state) {
  const nlohmann::json reply = {{"data", std::string(1 << 20, 'd')}, {"requestId", "r"}};
  for (auto _ : state) benchmark::DoNotOptimize(pv::automation::to_compact_json(reply));
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}

BENCHMARK(BM_PipeEchoBaseline)->UseRealTime();
BENCHMARK(BM_HarnessRoundTrip)->UseRealTime();
BENCHMARK(BM_HarnessWindow16)->UseRealTime();
BENCHMARK(BM_ParsePlainBaseline);
BENCHMARK(BM_ReadRequestStrict);
BENCHMARK(BM_ResponseTextBaseline);
BENCHMARK(BM_ResponseFrameMeasure);

}  // namespace

BENCHMARK_MAIN();
