// plovencade-invoke run as a child under a resource limit set before exec: a small
// address space or a handful of descriptors. Each run must answer every request, and
// a shortage must be answered as what it is.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "helpers.hpp"
#include "pv/test_support/home_folder.hpp"
#include "pv/test_support/invoke_child.hpp"

namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;
using pv::project_files::test::read_file;
using pv::project_files::test::TempDir;
using pv::project_files::test::write_file;

struct Limit {
  decltype(RLIMIT_AS) resource;
  rlim_t value;
};

using Session = pv::test_support::InvokeSession;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

class ResourceLimits : public testing::Test {
 protected:
  void SetUp() override {
    home_ = pv::test_support::make_home(stdfs::canonical(dir_.path()) / "home");
  }

  stdfs::path app_local_data() const { return home_ / ".local" / "share" / "com.plovencade.desktop"; }
  stdfs::path list_file() const { return app_local_data() / "linked-detail-folders.json"; }

  // A file of `size` bytes that takes no room on the disk.
  static void sparse_file(const stdfs::path& path, std::uint64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
  }

  Session run(const std::vector<json>& requests, const Limit& limit, const std::vector<std::string>& program_args = {}) {
    return pv::test_support::run_invoke({.program = PV_INVOKE_PATH,
                                         .home = home_,
                                         .requests = requests,
                                         .program_args = program_args,
                                         .before_exec = [limit] {
                                           const rlimit lim{limit.value, limit.value};
                                           return ::setrlimit(limit.resource, &lim) == 0;
                                         },
                                         .close_other_descriptors = true});
  }

  static json call(const std::string& id, const std::string& command, json args = json::object()) {
    return pv::test_support::invoke_call(id, command, std::move(args));
  }

  static std::string error_of(Session& s, const std::string& id) { return s.error_of(id); }

  TempDir dir_;
  stdfs::path home_;
};

// A 3 GiB project under a 2 GiB address space: read whole, it would end the program.
TEST_F(ResourceLimits, AProjectLargerThanTheLimitIsAnsweredAndTheNextRequestToo) {
  const auto house = home_ / "Documents" / "house.pvd";
  sparse_file(house, 3 * kGiB);
  const auto small = home_ / "Documents" / "small.pvd";
  write_file(small, "{\"version\":1}");
  auto s = run({call("big", "plugin:fs|read_text_file", {{"path", house.string()}}),
                call("cli", "get_cli_file_arg"),
                call("small", "plugin:fs|read_text_file", {{"path", small.string()}})},
               {RLIMIT_AS, 2 * kGiB}, {house.string()});
  ASSERT_TRUE(WIFEXITED(s.status)) << "the program ended by a signal: " << s.out;
  EXPECT_EQ(WEXITSTATUS(s.status), 0) << s.out;
  EXPECT_EQ(error_of(s, "big"), "house.pvd is larger than 64 MiB; Plovencade cannot open it.");
  EXPECT_EQ(s.answers["cli"].value("ok", json()), house.string());
  EXPECT_EQ(s.answers["small"].value("ok", json()), "{\"version\":1}") << s.out;
}

// The start-up reads of the kept-folder list and user-dirs.dirs, 3 GiB each, under the same limit.
TEST_F(ResourceLimits, HugeStartUpFilesAreNotReadWhole) {
  stdfs::create_directories(app_local_data());
  sparse_file(list_file(), 3 * kGiB);
  sparse_file(home_ / ".config" / "user-dirs.dirs", 3 * kGiB);
  const auto picked = home_ / "library";
  stdfs::create_directories(picked);
  auto s = run({call("kept", "detail_folders_kept_linked", {{"rootPaths", {picked.string()}}}),
                call("forget", "forget_linked_detail_folder", {{"rootPath", picked.string()}})},
               {RLIMIT_AS, 2 * kGiB});
  ASSERT_TRUE(WIFEXITED(s.status)) << "the program ended by a signal: " << s.out;
  EXPECT_EQ(WEXITSTATUS(s.status), 0) << s.out;
  EXPECT_EQ(error_of(s, "kept"),
            "linked-detail-folders.json is larger than 2 MiB; Plovencade cannot read the folders kept linked.");
  EXPECT_EQ(error_of(s, "forget"),
            "linked-detail-folders.json is larger than 2 MiB; Plovencade cannot read the folders kept linked.");
  EXPECT_EQ(stdfs::file_size(list_file()), 3 * kGiB) << "the list is left as it was";
}

// With almost no descriptors left, a shortage is never read as a missing file, a path
// outside the scope or an empty list.
TEST_F(ResourceLimits, ADescriptorShortageIsAnsweredAsOne) {
  const auto plan = home_ / "Documents" / "Plan.pvd";
  write_file(plan, "old");
  const auto library = home_ / "library";
  stdfs::create_directories(library);
  const auto in_documents = home_ / "Documents" / "details";  // kept without a record when checked
  stdfs::create_directories(in_documents);
  stdfs::create_directories(app_local_data());
  write_file(list_file(), "[\n  " + json(library.string()).dump() + "\n]");
  const std::string list_before = read_file(list_file());
  for (rlim_t limit : {rlim_t{4}, rlim_t{5}}) {
    SCOPED_TRACE("RLIMIT_NOFILE " + std::to_string(limit));
    auto s = run({call("read", "plugin:fs|read_text_file", {{"path", plan.string()}}),
                  call("write", "plugin:fs|write_text_file", {{"path", plan.string()}, {"data", "new"}}),
                  call("keep", "keep_detail_folder_linked", {{"rootPath", in_documents.string()}}),
                  call("forget", "forget_linked_detail_folder", {{"rootPath", library.string()}}),
                  call("backup", "backup_project_file", {{"path", plan.string()}, {"copies", 5}})},
                 {RLIMIT_NOFILE, limit});
    ASSERT_TRUE(WIFEXITED(s.status)) << s.out;
    for (const std::string id : {"read", "write", "keep", "forget", "backup"}) {
      ASSERT_TRUE(s.answers.count(id)) << id << " was not answered: " << s.out;
      if (!s.answers[id].contains("error")) continue;  // enough descriptors for this one
      const std::string error = error_of(s, id);
      EXPECT_NE(error.find("Too many open files"), std::string::npos) << id << ": " << error;
      for (const char* wrong : {"forbidden", "could not be found", "outside the allowed", "Choose the folder again"})
        EXPECT_EQ(error.find(wrong), std::string::npos) << id << ": " << error;
    }
    if (!s.answers["forget"].contains("error")) {
      EXPECT_NE(read_file(list_file()), list_before) << "forget answered success: the folder left the list";
    } else {
      EXPECT_EQ(read_file(list_file()), list_before) << "a failed forget leaves the list";
    }
    write_file(list_file(), list_before);
    write_file(plan, "old");
  }
}

// Autosave pruning with ever fewer descriptors: an autosave folder four levels deep, an old
// file at each level and one directly in the root. Every run answers a report; what was left
// is counted among the failures and said on standard error; and with some limit the walk
// reaches part of the tree only, pruning what it could look at instead of dropping the root.
TEST_F(ResourceLimits, AutosavePruningShortOfDescriptorsSkipsOnlyWhatItCannotOpen) {
  const auto root = home_ / ".local" / "share" / "Plovencade" / "autosaves";
  const std::vector<stdfs::path> files = {root / "top.pvd", root / "p" / "a.pvd", root / "p" / "q" / "b.pvd",
                                          root / "p" / "q" / "r" / "c.pvd", root / "p" / "q" / "r" / "s" / "d.pvd"};
  bool partial = false;
  std::uint64_t removed_with_most = 0;
  for (rlim_t limit = 4; limit <= 16; ++limit) {
    SCOPED_TRACE("RLIMIT_NOFILE " + std::to_string(limit));
    stdfs::remove_all(root);
    for (const auto& f : files) {
      stdfs::create_directories(f.parent_path());
      write_file(f, "old");
      ASSERT_TRUE(pv::files::set_mtime(f, 1'000'000'000));
    }
    auto s = run({call("prune", "prune_autosaves", {{"retentionDays", 1}, {"keepFolders", json::array()}})},
                 {RLIMIT_NOFILE, limit});
    ASSERT_TRUE(WIFEXITED(s.status)) << s.err;
    ASSERT_TRUE(s.answers["prune"].contains("ok")) << s.answers["prune"] << s.err;
    const json report = s.answers["prune"]["ok"];
    std::uint64_t left = 0;
    for (const auto& f : files) left += stdfs::exists(f) ? 1u : 0u;
    EXPECT_EQ(report["filesRemoved"].get<std::uint64_t>() + left, files.size()) << report;
    if (left > 0) {
      EXPECT_GT(report["failures"].get<std::uint64_t>(), 0u) << report;
      EXPECT_NE(s.err.find("the autosave clean-up left "), std::string::npos) << s.err;
      EXPECT_NE(s.err.find("Too many open files (os error 24)"), std::string::npos) << s.err;
    }
    if (left > 0 && left < files.size()) partial = true;
    removed_with_most = report["filesRemoved"].get<std::uint64_t>();
  }
  EXPECT_TRUE(partial) << "no limit left the walk part of the tree";
  EXPECT_EQ(removed_with_most, files.size()) << "16 descriptors are enough for the whole tree";
}

}  // namespace
