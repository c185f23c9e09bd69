// Project saves and backup copies through the built plovencade-invoke, with a second
// process where the fault needs one: a watcher of the folder, a stopped holder of a lock.
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "helpers.hpp"
#include "pv/test_support/home_folder.hpp"
#include "pv/test_support/invoke_child.hpp"

namespace {

namespace stdfs = std::filesystem;
using nlohmann::json;
using pv::project_files::test::exists_nofollow;
using pv::project_files::test::read_file;
using pv::project_files::test::TempDir;
using pv::project_files::test::write_file;

using Session = pv::test_support::InvokeSession;

class ProjectFiles : public testing::Test {
 protected:
  void SetUp() override {
    home_ = pv::test_support::make_home(stdfs::canonical(dir_.path()) / "home");
  }

  stdfs::path documents() const { return home_ / "Documents"; }
  stdfs::path app_local_data() const { return home_ / ".local" / "share" / "com.plovencade.desktop"; }

  Session run(const std::vector<json>& requests) {
    return pv::test_support::run_invoke({.program = PV_INVOKE_PATH,
                                         .home = home_,
                                         .requests = requests,
                                         .before_exec = [] {
                                           ::umask(022);
                                           return true;
                                         }});
  }

  static json call(const std::string& id, const std::string& command, json args = json::object()) {
    return json{{"id", id}, {"command", command}, {"args", std::move(args)}, {"window", "main"}};
  }
  static json save(const std::string& id, const stdfs::path& path, const std::string& contents) {
    return call(id, "save_project_atomic", {{"path", path.string()}, {"contents", contents}});
  }
  static json backup(const std::string& id, const stdfs::path& path, int copies = 5) {
    return call(id, "backup_project_file", {{"path", path.string()}, {"copies", copies}});
  }
  static std::string error_of(Session& s, const std::string& id) {
    auto& a = s.answers[id];
    return a.contains("error") && a["error"].is_string() ? a["error"].get<std::string>() : "(no error: " + a.dump() + ")";
  }
  static json ok_of(Session& s, const std::string& id) {
    auto& a = s.answers[id];
    return a.contains("ok") ? a["ok"] : json("(not ok: " + a.dump() + ")");
  }

  // A process of the test's own that takes an exclusive lock on `path` (a folder or a file)
  // and is then stopped while it holds it.
  pid_t stopped_holder(const stdfs::path& path) {
    int held[2];
    EXPECT_EQ(::pipe(held), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      (void)!::write(held[1], "h", 1);
      ::raise(SIGSTOP);
      ::_exit(0);
    }
    char c = 0;
    EXPECT_EQ(::read(held[0], &c, 1), 1);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    EXPECT_TRUE(WIFSTOPPED(status));
    ::close(held[0]);
    ::close(held[1]);
    return pid;
  }
  static void end(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  TempDir dir_;
  stdfs::path home_;
};

std::uint32_t mode_of(const stdfs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Another process watches the folder while a private project (and one for its group) is
// backed up and saved: every file of the save it sees, at any event, has no bit that the
// project does not have.
TEST_F(ProjectFiles, APrivateProjectIsNeverReadableByOthersWhileSaved) {
  for (std::uint32_t mode : {0600u, 0640u}) {
    const auto project = documents() / "house.pvd";
    write_file(project, std::string(4 << 20, 'o'));
    ASSERT_EQ(::chmod(project.c_str(), mode), 0);
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, documents().c_str(),
                                  IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO),
              0);
    std::atomic<bool> stop{false};
    std::map<std::string, std::uint32_t> widest;  // every mode bit seen on each name
    std::thread watcher([&] {
      alignas(inotify_event) char buf[1 << 16];
      while (!stop) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const auto n = ::read(watch, buf, sizeof buf);
        for (char* at = buf; n > 0 && at < buf + n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(at);
          if (e->len > 0) {
            const std::string name = e->name;
            if (const auto m = mode_of(documents() / name)) widest[name] |= m;
          }
          at += sizeof(inotify_event) + e->len;
        }
      }
    });
    const std::string text(32 << 20, 'n');
    auto s = run({backup("copy", project), save("save", project, text)});
    stop = true;
    watcher.join();
    ::close(watch);
    ASSERT_TRUE(WIFEXITED(s.status)) << s.out.substr(0, 500);
    EXPECT_EQ(ok_of(s, "copy"), json({{"created", true}}));
    EXPECT_TRUE(s.answers["save"].contains("ok")) << s.answers["save"].dump();
    EXPECT_EQ(mode_of(project), mode);
    EXPECT_EQ(mode_of(documents() / "house (Backup 1).pvd"), mode);
    for (const auto& [name, m] : widest) {
      EXPECT_EQ(m & ~mode, 0u) << name << " was seen with " << std::oct << m << " for a " << mode << " project";
    }
    for (const auto& e : stdfs::directory_iterator(documents())) stdfs::remove_all(e.path());
  }
}

// A folder at a copy's name stays where it is and the copies go on around it; every answer
// names it and says what to do.
TEST_F(ProjectFiles, AFolderAtACopysNameIsPassedOverAndNamed) {
  const auto project = documents() / "house.pvd";
  const auto folder = documents() / "house (Backup 3).pvd";
  stdfs::create_directories(folder);
  write_file(folder / "notes.txt", "mine");
  std::vector<json> requests;
  for (int i = 1; i <= 6; ++i) {
    requests.push_back(save("save" + std::to_string(i), project, "v" + std::to_string(i)));
    requests.push_back(backup("copy" + std::to_string(i), project));
  }
  // One at a time: each request waits for the one before it.
  for (const auto& r : requests) {
    auto s = run({r});
    const std::string id = r["id"];
    ASSERT_TRUE(s.answers[id].contains("ok")) << id << ": " << s.answers[id].dump();
    if (id.starts_with("copy")) {
      EXPECT_EQ(ok_of(s, id), json({{"created", true},
                                    {"notice", "house (Backup 3).pvd is a folder; move it away to keep numbered copies."}}))
          << id;
    }
  }
  EXPECT_EQ(read_file(folder / "notes.txt"), "mine");
  const std::map<int, std::string> expected = {{1, "v6"}, {2, "v5"}, {4, "v4"}, {5, "v3"}};
  for (const auto& [n, text] : expected) {
    EXPECT_EQ(read_file(documents() / ("house (Backup " + std::to_string(n) + ").pvd")), text) << n;
  }
  EXPECT_FALSE(exists_nofollow(documents() / "house (Backup 6).pvd"));
}

// A text one byte over the read's bound is refused with the read's kind of sentence and
// nothing is written; one at the bound is saved and opens again.
TEST_F(ProjectFiles, ASaveHasTheReadsBound) {
  const auto project = documents() / "house.pvd";
  write_file(project, "old");
  const std::uint64_t bound = std::uint64_t{64} << 20;
  auto s = run({save("over", project, std::string(bound + 1, 'x'))});
  EXPECT_EQ(error_of(s, "over"),
            "house.pvd would be larger than 64 MiB; Plovencade could not open it again. Nothing was written.");
  EXPECT_EQ(read_file(project), "old");
  s = run({save("at", project, std::string(bound, 'y')),
           call("read", "plugin:fs|read_text_file", {{"path", project.string()}})});
  EXPECT_TRUE(s.answers["at"].contains("ok")) << s.answers["at"].dump().substr(0, 300);
  ASSERT_TRUE(s.answers["read"].contains("ok")) << s.answers["read"].dump().substr(0, 300);
  EXPECT_EQ(s.answers["read"]["ok"].get_ref<const std::string&>().size(), bound);
}

// Another program holds the backup folder's lock and was stopped: the backup answers within
// its bounded tries that another copy is making copies, and the save beside it goes on. The
// same for the kept-folder list's lock.
TEST_F(ProjectFiles, AStoppedLockHolderHoldsNoOneUpForGood) {
  const auto project = documents() / "house.pvd";
  write_file(project, "v1");
  write_file(documents() / "house (Backup 1).pvd", "c1");
  const pid_t holder = stopped_holder(documents());
  auto s = run({backup("copy", project), save("save", project, "v2")});
  end(holder);
  EXPECT_EQ(error_of(s, "copy"), "Another copy of Plovencade is making backup copies of house.pvd; no copy was kept this time.");
  EXPECT_TRUE(s.answers["save"].contains("ok")) << s.answers["save"].dump();
  EXPECT_EQ(read_file(project), "v2");
  EXPECT_EQ(read_file(documents() / "house (Backup 1).pvd"), "c1");
  s = run({backup("copy", project)});
  EXPECT_EQ(ok_of(s, "copy"), json({{"created", true}})) << "the holder gone, copies are made again";

  const auto library = home_ / "library";
  stdfs::create_directories(library);
  stdfs::create_directories(app_local_data());
  const auto list = app_local_data() / "linked-detail-folders.json";
  write_file(list, "[" + json(library.string()).dump() + "]");
  const auto lock = app_local_data() / ".plovencade-linked-folders.lock";
  write_file(lock, "");
  const pid_t list_holder = stopped_holder(lock);
  s = run({call("forget", "forget_linked_detail_folder", {{"rootPath", library.string()}})});
  end(list_holder);
  EXPECT_EQ(error_of(s, "forget"), "Another copy of Plovencade is changing the folders kept linked. Try again in a moment.");
  EXPECT_EQ(read_file(list), "[" + json(library.string()).dump() + "]");
}

// A backup of a text that copy 1 already holds answers that nothing was written.
TEST_F(ProjectFiles, AnAlreadyKeptTextIsNotCreated) {
  const auto project = documents() / "house.pvd";
  write_file(project, "v1");
  auto s = run({backup("first", project)});
  EXPECT_EQ(ok_of(s, "first"), json({{"created", true}}));
  s = run({backup("again", project)});
  EXPECT_EQ(ok_of(s, "again"), json({{"created", false}, {"alreadyKept", true}}));
}

// Copy 1 cannot be moved (the file system refuses: it is immutable): the copies already
// moved up go back, so every copy keeps its number.
TEST_F(ProjectFiles, AShiftThatCannotFinishPutsTheCopiesBack) {
  const auto project = documents() / "house.pvd";
  write_file(project, "new");
  const auto copy = [&](int n) { return documents() / ("house (Backup " + std::to_string(n) + ").pvd"); };
  for (int n = 1; n <= 3; ++n) write_file(copy(n), "c" + std::to_string(n));
  const int fd = ::open(copy(1).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int flags = 0;
  ASSERT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &flags), 0) << "the scratch folder's file system keeps no attributes";
  const int immutable = flags | FS_IMMUTABLE_FL;
  ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &immutable), 0) << "setting the immutable attribute needs root";
  auto s = run({backup("copy", project)});
  ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
  ::close(fd);
  EXPECT_EQ(error_of(s, "copy"), "the backup copy could not be written");
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(read_file(copy(n)), "c" + std::to_string(n)) << n;
  EXPECT_FALSE(exists_nofollow(copy(4)));
}

// An older build's temporary file at the fixed name goes with the next save once idle.
TEST_F(ProjectFiles, AnOlderBuildsIdleTemporaryFileIsCleared) {
  const auto project = documents() / "house.pvd";
  write_file(project, "v1");
  const auto left = documents() / "house.pvd.savetmp";
  write_file(left, "half");
  ASSERT_TRUE(pv::files::set_mtime(left, pv::files::now_ns() - std::int64_t{2} * 3600 * 1000000000));
  auto s = run({save("save", project, "v2")});
  EXPECT_TRUE(s.answers["save"].contains("ok")) << s.answers["save"].dump();
  EXPECT_FALSE(exists_nofollow(left));
}

}  // namespace
