// The detail save against links planted at its temporary names and against the
// temporary files that killed saves leave behind.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "helpers.hpp"
#include "pv/detail_files/detail_files.hpp"

namespace pv::detail_files {
namespace {

using project_files::test::exists_nofollow;
using project_files::test::Home;
using project_files::test::read_file;
using project_files::test::write_file;
namespace fault = files::fault;

const std::string kOldDxf = "0\nEOF\n";
const std::string kOldManifest = "{\"details\": [\"A-101\"]}\n";

struct FixedClock {
  explicit FixedClock(std::int64_t ns) { fault::fix_clock(ns); }
  ~FixedClock() { fault::fix_clock(std::nullopt); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
};

class DetailAdversary : public testing::Test {
 protected:
  void SetUp() override {
    lib_ = stdfs::canonical(home_.documents) / "lib";
    stdfs::create_directories(lib_);
    write_file(lib_ / "manifest.json", kOldManifest);
    write_file(lib_ / "A-101.dxf", kOldDxf);
  }
  Result<Unit> save() const {
    return save_detail_source(
        DetailSaveRequest{lib_.string(), "A-101.dxf", kOldDxf, "0\nNEW\n", kOldManifest, "{}\n", 1 << 20, 1 << 20},
        home_.context());
  }

  Home home_;
  stdfs::path lib_;
};

// A hard link, a symbolic link to an outside file, a FIFO or an empty folder at each of
// the names the save would take first: the save passes them over, succeeds, and the
// outside file keeps its contents; what was planted stays as it was.
TEST_F(DetailAdversary, LinksPlantedAtEachTemporaryNameAreNeverWrittenThrough) {
  constexpr std::int64_t kNow = 1'700'000'000'123'456'789LL;
  enum class Plant { HardLink, Link, Fifo, EmptyFolder };
  for (Plant plant : {Plant::HardLink, Plant::Link, Plant::Fifo, Plant::EmptyFolder}) {
    SetUp();
    FixedClock clock(kNow);
    const auto victim = home_.outside / ("victim-" + std::to_string(static_cast<int>(plant)));
    write_file(victim, "precious");
    std::vector<std::string> planted;
    for (const char* target : {"A-101.dxf.plovencade-backup", "manifest.json.plovencade-backup", "A-101.dxf",
                               "manifest.json"}) {
      planted.push_back(temporary_name(target, ::getpid(), kNow));
      const auto at = lib_ / planted.back();
      switch (plant) {
        case Plant::HardLink: stdfs::create_hard_link(victim, at); break;
        case Plant::Link: stdfs::create_symlink(victim, at); break;
        case Plant::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
        case Plant::EmptyFolder: stdfs::create_directory(at); break;
      }
    }
    auto saved = save();
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(read_file(lib_ / "A-101.dxf"), "0\nNEW\n");
    EXPECT_EQ(read_file(lib_ / "manifest.json"), "{}\n");
    EXPECT_EQ(read_file(lib_ / "A-101.dxf.plovencade-backup"), kOldDxf);
    EXPECT_EQ(read_file(victim), "precious");
    for (const auto& name : project_files::test::listing(lib_)) {
      if (name.find(".tmp") == std::string::npos) continue;
      EXPECT_NE(std::find(planted.begin(), planted.end(), name), planted.end()) << name << " left by the save";
    }
    for (const auto& name : planted) {
      EXPECT_TRUE(exists_nofollow(lib_ / name)) << name;
      stdfs::remove(lib_ / name);
    }
  }
}

// Temporary files of a process that is gone are removed by the next save into the
// folder, but only under the exact names the save writes (its drawing, manifest and
// backups, with a time of any length: a clock before 2001 writes fewer digits); those of a
// live process, links, look-alikes of the user's and other names are left alone.
TEST_F(DetailAdversary, LeftoverTemporaryFilesOfEndedSavesAreRemoved) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string live = std::to_string(::getpid());
  stdfs::create_directories(lib_ / "sub");
  write_file(lib_ / "sub" / "B.dxf", kOldDxf);
  const std::string t = ".1700000000000000001.tmp";
  const std::vector<std::string> removed = {".A-101.dxf." + dead + t, ".manifest.json." + dead + t,
                                            ".A-101.dxf.plovencade-backup." + dead + t,
                                            ".manifest.json.plovencade-backup." + dead + t,
                                               ".A-101.dxf." + dead + ".946684799000000000.tmp"};
  const std::vector<std::string> kept = {".A-101.dxf." + live + t,
                                         ".notes.tmp",
                                         ".A-101.dxf.x" + t,
                                         ".A-101.dxf." + dead + t + ".keep",
                                         ".notes.txt." + dead + ".20240101.tmp",
                                         ".notes.txt." + dead + t,
                                         ".A-101.dxf." + dead + ".0700000000000000001.tmp",
                                         ".A-101.dxf.0" + dead + t,
                                         ".A-101.dxf." + dead + ".9999999999999999999.tmp",
                                         ".C-9.dxf." + dead + t};
  for (const auto& name : removed) write_file(lib_ / name, std::string(1 << 16, 'x'));
  for (const auto& name : kept) write_file(lib_ / name, "x");
  const std::string link_name = ".B.dxf." + dead + ".9.tmp";
  stdfs::create_symlink(home_.outside, lib_ / link_name);
  write_file(lib_ / "sub" / (".B.dxf." + dead + ".3.tmp"), "x");

  auto saved = save();
  ASSERT_TRUE(saved) << saved.error();
  for (const auto& name : removed) EXPECT_FALSE(exists_nofollow(lib_ / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(exists_nofollow(lib_ / name)) << name;
  EXPECT_TRUE(exists_nofollow(lib_ / link_name)) << "only regular files are removed";
  EXPECT_TRUE(exists_nofollow(lib_ / "sub" / (".B.dxf." + dead + ".3.tmp"))) << "a folder the save does not write";

  EXPECT_EQ(temporary_name_pid(".A-101.dxf.42.7.tmp"), std::optional<pid_t>(42));
  EXPECT_EQ(temporary_name_pid(".x.0.7.tmp"), std::nullopt);
  EXPECT_EQ(temporary_name_pid("..42.7.tmp"), std::nullopt);
  EXPECT_EQ(temporary_name_pid("A.dxf.42.7.tmp"), std::nullopt);
}

}  // namespace
}  // namespace pv::detail_files
