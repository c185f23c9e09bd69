// The detail save's transaction (lock, two reads and comparisons, two backups, two
// replacements) against its floor: the same texts written through a flushed
// temporary file and a rename, twice ("2 writes") and four times ("4 writes", the
// number of replacements the save makes). Compare medians of one run:
//   pv_bench_detail_files --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pv/detail_files/detail_files.hpp"

namespace {

namespace stdfs = std::filesystem;
using namespace pv;

struct Folder {
  stdfs::path root;
  Folder() {
    std::string pattern = (stdfs::temp_directory_path() / "pv-bench-detail-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = stdfs::canonical(pattern);
  }
  ~Folder() {
    std::error_code ec;
    stdfs::remove_all(root, ec);
  }
};

std::string text_of(std::size_t size, char fill) { return std::string(size, fill); }

void write_plain(const stdfs::path& target, const std::string& text) {
  const auto temp = target.parent_path() / ("." + target.filename().string() + ".tmp");
  auto file = files::create_exclusive(temp);
  if (!file || !file->write_all(std::string_view(text)) || !file->sync() || !files::rename_over(temp, target))
    std::abort();
  (void)file->close();
  (void)files::sync_folder(target.parent_path());
}

void BM_SaveDetailSource(benchmark::State& state) {
  Folder folder;
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string a = text_of(size, 'a'), b = text_of(size, 'b');
  const std::string ma = "{\"m\":\"a\"}", mb = "{\"m\":\"b\"}";
  write_plain(folder.root / "A.dxf", a);
  write_plain(folder.root / "manifest.json", ma);
  project_files::FileCommandContext context{[&](const stdfs::path&) { return true; }, [] { return project_files::KnownFolders{}; }};
  // Built once: copying the texts is not part of a save.
  const detail_files::DetailSaveRequest to_b{folder.root.string(), "A.dxf", a, b, ma, mb, 64 << 20, 1 << 20};
  const detail_files::DetailSaveRequest to_a{folder.root.string(), "A.dxf", b, a, mb, ma, 64 << 20, 1 << 20};
  bool flip = false;
  for (auto _ : state) {
    if (!detail_files::save_detail_source(flip ? to_a : to_b, context)) state.SkipWithError("save failed");
    flip = !flip;
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void plain_writes(benchmark::State& state, int writes_per_file) {
  Folder folder;
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string a = text_of(size, 'a'), b = text_of(size, 'b');
  bool flip = false;
  for (auto _ : state) {
    for (int i = 0; i < writes_per_file; ++i) {
      write_plain(folder.root / ("A" + std::to_string(i) + ".dxf"), flip ? a : b);
      write_plain(folder.root / ("manifest" + std::to_string(i) + ".json"), flip ? "{\"m\":\"a\"}" : "{\"m\":\"b\"}");
    }
    flip = !flip;
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_TwoWrites(benchmark::State& state) { plain_writes(state, 1); }
void BM_FourWrites(benchmark::State& state) { plain_writes(state, 2); }

}  // namespace

BENCHMARK(BM_TwoWrites)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FourWrites)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveDetailSource)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
