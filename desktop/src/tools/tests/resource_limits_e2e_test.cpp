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

struct Session {
  int status = -1;
  std::map<std::string, json> answers;  // by id: {"ok": ...} or {"error": ...}
  std::string out;
};

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

class ResourceLimits : public testing::Test {
 protected:
  void SetUp() override {
    home_ = stdfs::canonical(dir_.path()) / "home";
    stdfs::create_directories(home_ / ".config");
    stdfs::create_directories(home_ / "Documents");
    write_file(home_ / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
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
    std::string input;
    for (const auto& r : requests) input += r.dump() + "\n";
    int in[2], out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    std::vector<std::string> args = {PV_INVOKE_PATH, "--"};
    args.insert(args.end(), program_args.begin(), program_args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = {
        "HOME=" + home_.string(), "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
        "XDG_DATA_HOME=" + (home_ / ".local" / "share").string(), "XDG_CACHE_HOME=" + (home_ / ".cache").string(),
        "XDG_STATE_HOME=" + (home_ / ".local" / "state").string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      ::close(null);
      // Only standard input, output and error are left open when the limit applies.
      ::close_range(3, ~0U, 0);
      const rlimit lim{limit.value, limit.value};
      if (::setrlimit(limit.resource, &lim) != 0) ::_exit(126);
      ::execve(PV_INVOKE_PATH, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    pv::project_files::test::send(in[1], input);
    ::close(in[1]);
    Session result;
    result.out = pv::project_files::test::receive_all(out[0]);
    ::close(out[0]);
    ::waitpid(pid, &result.status, 0);
    std::size_t start = 0;
    for (auto end = result.out.find('\n'); end != std::string::npos;
         start = end + 1, end = result.out.find('\n', start)) {
      json line = json::parse(result.out.substr(start, end - start), nullptr, false);
      if (line.is_object() && line.contains("id") && line["id"].is_string()) result.answers[line["id"]] = line;
    }
    return result;
  }

  static json call(const std::string& id, const std::string& command, json args = json::object()) {
    return json{{"id", id}, {"command", command}, {"args", std::move(args)}, {"window", "main"}};
  }

  static std::string error_of(Session& s, const std::string& id) {
    return s.answers[id].contains("error") && s.answers[id]["error"].is_string() ? s.answers[id]["error"].get<std::string>()
                                                                                 : "(no error: " + s.answers[id].dump() + ")";
  }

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
  EXPECT_EQ(s.answers["kept"].value("ok", json()), json::array({false}));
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

}  // namespace
