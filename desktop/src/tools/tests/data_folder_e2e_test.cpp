// plovencade-invoke with a data folder it cannot write: on a read-only mount of its own
// (a tmpfs mounted read-only in a mount namespace of the child), or with a file where the
// folder should be, which holds for root as well. The program starts, answers every
// command, and logs to standard error alone, its first line saying why.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pv/test_support/home_folder.hpp"
#include "pv/test_support/invoke_child.hpp"
#include "pv/test_support/scratch.hpp"

namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;
using pv::test_support::invoke_call;
using pv::test_support::read_file;
using pv::test_support::TempDir;
using pv::test_support::write_file;

constexpr std::int64_t kOld = 1'000'000'000;  // 1970: older than any retention

// Lines of standard error without their time stamps.
std::vector<std::string> lines_of(const std::string& err) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (auto end = err.find('\n'); end != std::string::npos; start = end + 1, end = err.find('\n', start)) {
    std::string line = err.substr(start, end - start);
    // "[date][time]" dropped: 22 characters.
    out.push_back(line.size() > 22 && line[0] == '[' ? line.substr(22) : line);
  }
  return out;
}

// Whether this process may mount a file system in a namespace of its own.
bool can_mount(const stdfs::path& at) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool ok = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void set_mtime(const stdfs::path& path, std::int64_t ns) {
  const timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000}, {ns / 1'000'000'000, ns % 1'000'000'000}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

class DataFolder : public testing::Test {
 public:
  void SetUp() override {
    home_ = pv::test_support::make_home(dir_.path() / "home");
    share_ = home_ / ".local" / "share";
    stdfs::create_directories(share_);
  }

  stdfs::path app_data() const { return share_ / "com.plovencade.desktop"; }
  stdfs::path log_file() const { return app_data() / "logs" / "plovencade.log"; }
  stdfs::path autosave() const { return share_ / "Plovencade" / "autosaves" / "p" / "old.pvd"; }

  // The commands run each time: a save and a backup beside a project in Documents, the
  // query of the kept folders, the system summary and a prune that meets a file it may
  // not delete (the data folder is read-only), which logs a warning.
  std::vector<json> requests() const {
    const auto project = (home_ / "Documents" / "house.pvd").string();
    return {invoke_call("backup", "backup_project_file", {{"path", project}, {"copies", 5}}),
            invoke_call("save", "save_project_atomic", {{"path", project}, {"contents", "new"}}),
            invoke_call("kept", "detail_folders_kept_linked", {{"rootPaths", {home_.string()}}}),
            invoke_call("info", "get_system_info"),
            invoke_call("prune", "prune_autosaves", {{"retentionDays", 1}, {"keepFolders", json::array()}})};
  }

  TempDir dir_;
  stdfs::path home_;
  stdfs::path share_;
};

TEST_F(DataFolder, AReadOnlyDataFolderLeavesTheLogOnStandardErrorAlone) {
  const bool mount = can_mount(share_);
  const bool root = ::geteuid() == 0;
  if (!mount && root) GTEST_SKIP() << "root without a mount of its own: modes do not bind it";
  // With a mount: a read-only tmpfs, so the bits of the folders do not matter. Without one
  // (an unprivileged user), folders of mode 0555.
  const std::string refused = mount ? "Read-only file system (os error 30)" : "Permission denied (os error 13)";
  struct Case {
    const char* name;
    std::function<void(const DataFolder&)> prepare;  // in the data folder, before it is made read-only
    std::function<std::string(const DataFolder&)> why;
    std::string log_before;  // the log file's text, left as it is; empty: none
  };
  const std::string full_log(5'000'000, 'x');
  const std::vector<Case> cases = {
      {"no data folder yet",
       [](const DataFolder& f) { stdfs::create_directories(f.autosave().parent_path()); },
       [&](const DataFolder& f) {
         return "cannot create the log folder " + (f.app_data() / "logs").string() + ": " + refused;
       },
       ""},
      {"the folders and a log file there",
       [](const DataFolder& f) {
         stdfs::create_directories(f.log_file().parent_path());
         write_file(f.log_file(), "earlier\n");
       },
       [&](const DataFolder& f) { return "cannot open the log file " + f.log_file().string() + ": " + refused; },
       "earlier\n"},
      {"a full log file there",
       [&](const DataFolder& f) {
         stdfs::create_directories(f.log_file().parent_path());
         write_file(f.log_file(), full_log);
       },
       [&](const DataFolder& f) {
         return "cannot remove the full log file " + f.log_file().string() + ": " + refused;
       },
       full_log},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stdfs::remove_all(share_);
    stdfs::create_directories(share_);
    write_file(home_ / "Documents" / "house.pvd", "old");
    stdfs::remove(home_ / "Documents" / "house (Backup 1).pvd");
    const auto prepare = [&] {
      c.prepare(*this);
      stdfs::create_directories(autosave().parent_path());
      write_file(autosave(), "autosaved");
      set_mtime(autosave(), kOld);
    };
    std::function<bool()> before_exec;
    if (mount) {
      // In the child: its own mount of the data folder, filled, then made read-only.
      before_exec = [&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
        if (::mount("tmpfs", share_.c_str(), "tmpfs", 0, "size=16m") != 0) return false;
        prepare();
        return ::mount(nullptr, share_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
      };
    } else {
      prepare();
      for (const auto& e : stdfs::recursive_directory_iterator(share_)) {
        if (e.is_directory()) ::chmod(e.path().c_str(), 0555);
      }
      ::chmod(share_.c_str(), 0555);
    }
    auto s = pv::test_support::run_invoke(
        {.program = PV_INVOKE_PATH, .home = home_, .requests = requests(), .before_exec = before_exec});
    ASSERT_TRUE(s.exited_with(0)) << s.status << "\n" << s.err;
    EXPECT_EQ(s.answers["backup"].value("ok", json()), json({{"created", true}})) << s.answers["backup"];
    EXPECT_TRUE(s.answers["save"].contains("ok")) << s.answers["save"];
    EXPECT_EQ(s.answers["kept"].value("ok", json()), json::array({false}));
    EXPECT_TRUE(s.answers["info"].contains("ok")) << s.answers["info"];
    EXPECT_EQ(s.answers["prune"].value("ok", json()),
              json({{"filesRemoved", 0}, {"bytesRemoved", 0}, {"foldersRemoved", 0}, {"failures", 1}}));
    EXPECT_EQ(read_file(home_ / "Documents" / "house.pvd"), "new");
    const auto lines = lines_of(s.err);
    ASSERT_EQ(lines.size(), 2u) << s.err;
    EXPECT_EQ(lines[0], "[log][WARN] the log is written only to standard error: " + c.why(*this));
    EXPECT_EQ(lines[1], "[app_lib][WARN] could not delete an old autosave file (" + autosave().string() + "): " + refused);
    if (!mount) {
      // Seen from outside the child only without a mount of its own.
      EXPECT_EQ(stdfs::exists(log_file()) ? read_file(log_file()) : std::string(), c.log_before);
      for (const auto& e : stdfs::recursive_directory_iterator(share_)) {
        if (e.is_directory()) ::chmod(e.path().c_str(), 0755);
      }
    }
  }
}

// A file where the data folder should be: no folder can be made below it, by root either.
TEST_F(DataFolder, AFileAtTheDataFoldersNameIsNoFolderForAnyone) {
  write_file(app_data(), "not a folder");
  write_file(home_ / "Documents" / "house.pvd", "old");
  auto s = pv::test_support::run_invoke({.program = PV_INVOKE_PATH, .home = home_, .requests = requests()});
  ASSERT_TRUE(s.exited_with(0)) << s.status << "\n" << s.err;
  EXPECT_TRUE(s.answers["save"].contains("ok")) << s.answers["save"];
  EXPECT_EQ(s.answers["kept"].value("ok", json()), json::array({false})) << s.answers["kept"];
  EXPECT_TRUE(s.answers["info"].contains("ok")) << s.answers["info"];
  EXPECT_EQ(read_file(home_ / "Documents" / "house.pvd"), "new");
  const auto lines = lines_of(s.err);
  ASSERT_EQ(lines.size(), 1u) << s.err;
  EXPECT_EQ(lines[0], "[log][WARN] the log is written only to standard error: cannot create the log folder " +
                          (app_data() / "logs").string() + ": Not a directory (os error 20)");
  EXPECT_EQ(read_file(app_data()), "not a folder");
}

}  // namespace
