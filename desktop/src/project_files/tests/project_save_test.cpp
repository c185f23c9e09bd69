#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include <gtest/gtest.h>

#include "helpers.hpp"
#include "pv/files/path_text.hpp"

namespace pv::project_files {
namespace {

using test::exists_nofollow;
using test::in_child;
using test::receive_all;
using test::send;
using test::Home;
using test::listing;
using test::read_file;
using test::TempDir;
using test::write_file;

// Replaces {docs}, {desk}, {down}, {prog}, {local}, {out} and {home} by the fixture's folders.
std::string expand(const Home& home, std::string text) {
  const std::vector<std::pair<std::string, std::string>> tokens = {
      {"{docs}", home.documents.native()}, {"{desk}", home.desktop.native()},   {"{down}", home.downloads.native()},
      {"{prog}", home.program_data.native()}, {"{local}", home.local_data.native()}, {"{out}", home.outside.native()},
      {"{home}", home.dir.path().native()},
  };
  for (const auto& [token, value] : tokens) {
    for (auto pos = text.find(token); pos != std::string::npos; pos = text.find(token, pos + value.size())) {
      text.replace(pos, token.size(), value);
    }
  }
  return text;
}

std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

TEST(SaveRoots, AllowedRootsAreCanonicalInOrderAndSkipWhatCannotBeFound) {
  Home home;
  auto canon = [](const stdfs::path& p) { return stdfs::canonical(p); };
  stdfs::create_directories(home.dir / "real-docs");
  stdfs::create_directory_symlink(home.dir / "real-docs", home.dir / "docs-link");

  struct Case {
    const char* name;
    KnownFolders folders;
    std::vector<stdfs::path> expected;
  };
  const std::vector<Case> cases = {
      {"all four",
       home.folders(),
       {canon(home.documents), canon(home.desktop), canon(home.downloads), canon(home.program_data)}},
      {"no known folders", KnownFolders{}, {}},
      {"documents unreadable",
       KnownFolders{.desktop = home.desktop, .download = home.downloads, .local_data = home.local_data},
       {canon(home.desktop), canon(home.downloads), canon(home.program_data)}},
      {"documents missing on disk",
       KnownFolders{.document = home.dir / "nope", .desktop = home.desktop},
       {canon(home.desktop)}},
      {"documents through a link",
       KnownFolders{.document = home.dir / "docs-link"},
       {canon(home.dir / "real-docs")}},
      {"duplicates kept",
       KnownFolders{.document = home.desktop, .desktop = home.desktop},
       {canon(home.desktop), canon(home.desktop)}},
      {"program folder missing",
       KnownFolders{.local_data = home.dir / "other-local"},
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(allowed_save_roots(c.folders), c.expected) << c.name;
}

TEST(SaveRoots, PathIsAllowedByWholeComponentsOrByTheScope) {
  const std::vector<stdfs::path> roots = {"/home/u/Documents", "/home/u/.local/share/Plovencade"};
  struct Case {
    const char* name;
    stdfs::path path;
    bool scope;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"inside", "/home/u/Documents/Plan.pvd", false, true},
      {"deep inside", "/home/u/Documents/a/b/Plan.pvd", false, true},
      {"the root itself", "/home/u/Documents", false, true},
      {"second root", "/home/u/.local/share/Plovencade/projects/x.pvd", false, true},
      {"sibling with the same beginning", "/home/u/Documents2/Plan.pvd", false, false},
      {"shorter name", "/home/u/Doc/Plan.pvd", false, false},
      {"parent of a root", "/home/u/Plan.pvd", false, false},
      {"case differs", "/home/u/documents/Plan.pvd", false, false},
      {"relative", "home/u/Documents/Plan.pvd", false, false},
      {"scope allows", "/srv/shared/Plan.pvd", true, true},
  };
  for (const auto& c : cases) {
    ScopeAllows scope = [&](const stdfs::path&) { return c.scope; };
    EXPECT_EQ(is_save_path_allowed(scope, roots, c.path), c.expected) << c.name;
  }
  EXPECT_FALSE(is_save_path_allowed(ScopeAllows{}, {}, "/home/u/Documents/Plan.pvd"));
}

TEST(SaveRoots, ExtensionIsTheTextAfterTheLastDotOfTheLastComponent) {
  struct Case {
    const char* path;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"/a/Plan.pvd", "pvd"}, {"/a/Plan.rev.PVD", "PVD"}, {"/a/.pvd", std::nullopt}, {"/a/Plan", std::nullopt},
      {"/a/..", std::nullopt}, {"/a/Plan.", ""},           {"/a.pvd/Plan", std::nullopt}, {"..pvd", "pvd"},
      {"/a/Plan.pvd/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(extension_of(c.path), c.expected) << c.path;
}

// Every target check, and where an accepted save lands.
TEST(ProjectSave, TargetChecksAnswerTheirTextAndTouchNothing) {
  Home home;
  write_file(home.documents / "file.txt", "x");
  stdfs::create_directories(home.dir / "Documents2");
  stdfs::create_directory_symlink(home.documents, home.outside / "docs-link");
  stdfs::create_directory_symlink(home.outside, home.documents / "out-link");
  const std::string out = stdfs::canonical(home.outside).native();
  const std::string docs = stdfs::canonical(home.documents).native();

  struct Case {
    const char* name;
    std::string path;
    std::string expected;       // empty: accepted
    std::string written = "";  // where an accepted save must land
  };
  const std::vector<Case> cases = {
      {"lower-case extension", "{docs}/Plan.pvd", "", docs + "/Plan.pvd"},
      {"upper-case extension kept", "{docs}/Plan.PVD", "", docs + "/Plan.PVD"},
      {"mixed-case extension", "{docs}/Plan.Pvd", "", docs + "/Plan.Pvd"},
      {"desktop", "{desk}/Plan.pvd", "", ""},
      {"downloads", "{down}/Plan.pvd", "", ""},
      {"program data folder", "{prog}/Plan.pvd", "", ""},
      {"nested folder in a root", "{docs}/../Documents/Plan.pvd", "", docs + "/Plan.pvd"},
      {"folder reached through a link", "{out}/docs-link/Linked.pvd", "", docs + "/Linked.pvd"},
      {"pvdx", "{docs}/Plan.pvdx", "save target must be a .pvd project file"},
      {"pv", "{docs}/Plan.pv", "save target must be a .pvd project file"},
      {"no extension", "{docs}/Plan", "save target must be a .pvd project file"},
      {"dot file", "{docs}/.pvd", "save target must be a .pvd project file"},
      {"trailing dot", "{docs}/Plan.", "save target must be a .pvd project file"},
      {"dot dot", "{docs}/..", "save target must be a .pvd project file"},
      {"trailing slash", "{docs}/Plan.pvd/", "save target must be a .pvd project file"},
      {"extension not UTF-8", "{docs}/Plan.p\xFFvd", "save target must be a .pvd project file"},
      {"empty", "", "save target must be a .pvd project file"},
      {"bare file name", "Plan.pvd", "target path has no parent directory"},
      {"missing folder", "{docs}/missing/Plan.pvd",
       "save directory is not accessible: No such file or directory (os error 2)"},
      {"parent is a file", "{docs}/file.txt/Plan.pvd",
       "save directory is not accessible: Not a directory (os error 20)"},
      {"NUL in the file name", std::string("{docs}/Pl\0an.pvd", 16),
       "save directory is not accessible: Invalid argument (os error 22)"},
      {"NUL in the folder", std::string("{docs}/x\0/Plan.pvd", 18),
       "save directory is not accessible: Invalid argument (os error 22)"},
      {"outside every root", "{out}/Plan.pvd",
       "save path is outside the allowed file-system scope: " + out + "/Plan.pvd"},
      {"sibling of a root", "{home}/Documents2/Plan.pvd",
       "save path is outside the allowed file-system scope: " + stdfs::canonical(home.dir.path()).native() +
           "/Documents2/Plan.pvd"},
      {"local data but not the program folder", "{local}/Plan.pvd",
       "save path is outside the allowed file-system scope: " + stdfs::canonical(home.local_data).native() +
           "/Plan.pvd"},
      {"dot dot out of a root", "{docs}/../outside/Plan.pvd",
       "save path is outside the allowed file-system scope: " + out + "/Plan.pvd"},
      {"link out of a root", "{docs}/out-link/Plan.pvd",
       "save path is outside the allowed file-system scope: " + out + "/Plan.pvd"},
      {"name not UTF-8 shown with U+FFFD", "{out}/Pl\xE4n.pvd",
       "save path is outside the allowed file-system scope: " + out + "/Pl\xEF\xBF\xBDn.pvd"},
  };
  auto context = home.context();
  for (const auto& c : cases) {
    auto before_out = listing(home.outside);
    auto before_docs = listing(home.documents);
    auto r = save_project_atomic(expand(home, c.path), "contents of " + std::string(c.name), context);
    if (c.expected.empty()) {
      ASSERT_TRUE(r) << c.name << ": " << r.error();
      if (!c.written.empty()) {
        EXPECT_EQ(read_file(c.written), "contents of " + std::string(c.name)) << c.name;
      }
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error(), c.expected) << c.name;
      EXPECT_EQ(listing(home.outside), before_out) << c.name;
      EXPECT_EQ(listing(home.documents), before_docs) << c.name;
    }
  }
  EXPECT_FALSE(exists_nofollow(home.documents / "missing"));
  EXPECT_FALSE(exists_nofollow(home.documents / "Pl"));
  // No temporary file stays after a successful save.
  for (const auto& name : listing(home.documents)) EXPECT_EQ(name.find(".savetmp"), std::string::npos) << name;
}

TEST(ProjectSave, ScopeGrantOpensAFolderOutsideTheRoots) {
  Home home;
  home.granted.push_back(stdfs::canonical(home.outside));
  auto r = save_project_atomic(home.outside.native() + "/Granted.pvd", "g", home.context());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(read_file(home.outside / "Granted.pvd"), "g");
}

TEST(ProjectSave, RelativeParentIsResolvedAgainstTheCurrentFolder) {
  Home home;
  auto previous = stdfs::current_path();
  stdfs::current_path(home.documents);
  auto r = save_project_atomic("./Rel.pvd", "rel", home.context());
  stdfs::current_path(previous);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(read_file(home.documents / "Rel.pvd"), "rel");
}

TEST(ProjectSave, ContentsAreWrittenUnchanged) {
  Home home;
  auto context = home.context();
  const auto target = home.documents / "Plan.pvd";
  struct Case {
    const char* name;
    std::string contents;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"line endings and NUL kept", std::string("a\r\nb\n\0c", 7)},
      {"UTF-8 without BOM", "\xC3\xA9t\xC3\xA9"},
      {"large", random_bytes(3 << 20, 7)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(save_project_atomic(target.native(), c.contents, context)) << c.name;
    EXPECT_EQ(read_file(target), c.contents) << c.name;
  }
}

TEST(ProjectSave, LeftoverTemporaryFileIsTruncatedAndReused) {
  Home home;
  write_file(home.documents / "Plan.pvd.savetmp", std::string(10000, 'J'));
  ASSERT_TRUE(save_project_atomic((home.documents / "Plan.pvd").native(), "new", home.context()));
  EXPECT_EQ(read_file(home.documents / "Plan.pvd"), "new");
  EXPECT_FALSE(exists_nofollow(home.documents / "Plan.pvd.savetmp"));
}

TEST(ProjectSave, TargetThatIsAFolderFailsAtTheRenameAndTheTemporaryFileGoes) {
  Home home;
  stdfs::create_directories(home.documents / "Plan.pvd" / "inside");
  auto r = save_project_atomic((home.documents / "Plan.pvd").native(), "x", home.context());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "atomic rename over target: Is a directory (os error 21)");
  EXPECT_FALSE(exists_nofollow(home.documents / "Plan.pvd.savetmp"));
  EXPECT_TRUE(stdfs::is_directory(home.documents / "Plan.pvd" / "inside"));
}

// Whatever was planted at the fixed temporary name is removed as an entry, never
// followed or waited on, and the save goes through; only a folder that holds something
// is left for the user and refused.
TEST(ProjectSave, AnythingPlantedAtTheTemporaryNameIsRemovedAsAnEntry) {
  // Links of every kind besides the common ones.
  auto cases = pv::project_files::test::planted_at_temporary_name();
  cases.push_back({"link to a folder outside",
                   [](const stdfs::path& t, const stdfs::path& v) { stdfs::create_directory_symlink(v.parent_path(), t); },
                   true});
  cases.push_back({"dangling link",
                   [](const stdfs::path& t, const stdfs::path& v) { stdfs::create_symlink(v.string() + "-missing", t); },
                   true});
  for (const auto& c : cases) {
    Home home;
    const auto victim = home.outside / "victim";
    write_file(victim, "precious");
    write_file(home.documents / "Plan.pvd", "old");
    const auto temp = home.documents / "Plan.pvd.savetmp";
    c.plant(temp, victim);
    auto r = save_project_atomic((home.documents / "Plan.pvd").native(), "new", home.context());
    EXPECT_EQ(read_file(victim), "precious") << c.name;
    EXPECT_TRUE(stdfs::exists(victim.parent_path() / "victim")) << c.name;
    if (c.taken) {
      ASSERT_TRUE(r) << c.name << ": " << r.error();
      EXPECT_EQ(read_file(home.documents / "Plan.pvd"), "new") << c.name;
      EXPECT_FALSE(exists_nofollow(temp)) << c.name;
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error(), "create temp file: Is a directory (os error 21)") << c.name;
      EXPECT_EQ(read_file(home.documents / "Plan.pvd"), "old") << c.name;
      EXPECT_EQ(read_file(temp / "mine.txt"), "user's") << c.name;
    }
  }
}

// A project name that leaves no room for its temporary name, or for its backup copies'
// names, answers that the name is too long; the longest that fits is saved and backed up.
TEST(ProjectSave, NamesTooLongForTheTemporaryOrTheBackupsSaySo) {
  Home home;
  const auto named = [&](std::size_t bytes) { return home.documents / (std::string(bytes - 4, 'p') + ".pvd"); };
  auto refused = save_project_atomic(named(248).native(), "x", home.context());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kSaveNameTooLongError);
  EXPECT_TRUE(listing(home.documents).empty());
  ASSERT_TRUE(save_project_atomic(named(247).native(), "x", home.context()));

  write_file(named(237), "p");
  auto no_backup = backup_project_file(named(237).native(), 3, home.context());
  ASSERT_FALSE(no_backup);
  EXPECT_EQ(no_backup.error(), kBackupNameTooLongError);
  ASSERT_TRUE(save_project_atomic(named(236).native(), "y", home.context()));
  for (int i = 0; i < 2; ++i) {
    auto backed_up = backup_project_file(named(236).native(), 20, home.context());
    ASSERT_TRUE(backed_up) << backed_up.error();
    EXPECT_TRUE(backed_up->created);
  }
  EXPECT_EQ(read_file(home.documents / (std::string(232, 'p') + " (Backup 2).pvd")), "y");
}

TEST(ProjectSave, SavedFileKeepsTheModeOfTheFileItReplaces) {
  Home home;
  const auto target = home.documents / "Plan.pvd";
  write_file(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
  ASSERT_TRUE(save_project_atomic(target.native(), "new", home.context()));
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(stdfs::status(target).permissions() & stdfs::perms::all, static_cast<stdfs::perms>(0604));

  // A new project gets the usual mode for new files.
  mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_TRUE(save_project_atomic((home.documents / "New.pvd").native(), "n", home.context()));
  EXPECT_EQ(stdfs::status(home.documents / "New.pvd").permissions() & stdfs::perms::all,
            static_cast<stdfs::perms>(0666 & ~mask));
}

// A read-only project is replaced like any other, and a temporary file that a failed
// save left behind never blocks the next save (as an unprivileged owner).
TEST(ProjectSave, ReadOnlyProjectAfterAFailedFlushSavesAgain) {
  Home home;
  ::chmod(home.dir.path().c_str(), 0755);
  const auto folder = home.documents / "mine";
  stdfs::create_directories(folder);
  write_file(folder / "Plan.pvd", "previous");
  ::chmod((folder / "Plan.pvd").c_str(), 0444);
  if (::chown(folder.c_str(), 65534, 65534) != 0 || ::chown((folder / "Plan.pvd").c_str(), 65534, 65534) != 0) {
    GTEST_SKIP() << "cannot hand the folder to an unprivileged user";
  }
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  int code = in_child([&]() -> int {
    ::close(pipe_fds[0]);
    if (::geteuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 77;
    }
    const auto target = (folder / "Plan.pvd").native();
    fault::fail_nth(fault::Op::Sync, 1, EIO);
    auto first = save_project_atomic(target, "lost", home.context());
    fault::reset();
    auto second = save_project_atomic(target, "saved", home.context());
    send(pipe_fds[1], (first ? std::string("ok") : first.error()) + "\n" + (second ? std::string("ok") : second.error()));
    return 0;
  });
  ::close(pipe_fds[1]);
  std::string answer = receive_all(pipe_fds[0]);
  ::close(pipe_fds[0]);
  if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(answer, "fsync temp file: Input/output error (os error 5)\nok");
  EXPECT_EQ(read_file(folder / "Plan.pvd"), "saved");
  EXPECT_FALSE(exists_nofollow(folder / "Plan.pvd.savetmp"));
  // The saved file keeps the bits of the one it replaced, and its owner may write it.
  EXPECT_EQ(stdfs::status(folder / "Plan.pvd").permissions() & stdfs::perms::all, static_cast<stdfs::perms>(0644));
}

// Each failure through the seam: its answer, the previous project byte for byte,
// and whether the temporary file stays.
TEST(ProjectSave, FaultsLeaveThePreviousProjectIntact) {
  struct Case {
    const char* name;
    fault::Op op;
    std::uint64_t nth;
    int error_code;
    std::string expected;
    bool temp_left;
  };
  const std::vector<Case> cases = {
      {"folder cannot be canonicalised", fault::Op::Canonical, 5, EACCES,
       "save directory is not accessible: Permission denied (os error 13)", false},
      {"read-only folder", fault::Op::Open, 1, EROFS, "create temp file: Read-only file system (os error 30)", false},
      {"no permission in the folder", fault::Op::Open, 1, EACCES, "create temp file: Permission denied (os error 13)",
       false},
      {"disk full at the first write", fault::Op::Write, 1, ENOSPC,
       "write temp file: No space left on device (os error 28)", true},
      {"quota exceeded", fault::Op::Write, 1, EDQUOT, "write temp file: Disk quota exceeded (os error 122)", true},
      {"write accepts zero bytes", fault::Op::Write, 1, 0, "write temp file: failed to write whole buffer", true},
      {"flush fails", fault::Op::Sync, 1, EIO, "fsync temp file: Input/output error (os error 5)", true},
      {"rename refused", fault::Op::Rename, 1, EACCES, "atomic rename over target: Permission denied (os error 13)",
       false},
      {"rename across devices", fault::Op::Rename, 1, EXDEV,
       "atomic rename over target: Invalid cross-device link (os error 18)", false},
  };
  Home home;
  const auto target = home.documents / "Plan.pvd";
  const std::string previous = random_bytes(1 << 20, 1);
  const std::string next = random_bytes(1 << 20, 2);
  auto context = home.context();
  for (const auto& c : cases) {
    write_file(target, previous);
    std::error_code ec;
    stdfs::remove(home.documents / "Plan.pvd.savetmp", ec);
    fault::Guard guard;
    // The canonical fault counts the four save roots first, then the folder.
    fault::fail_nth(c.op, c.nth, c.error_code);
    auto r = save_project_atomic(target.native(), next, context);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.expected) << c.name;
    EXPECT_TRUE(read_file(target) == previous) << c.name << ": the previous project changed";
    EXPECT_EQ(exists_nofollow(home.documents / "Plan.pvd.savetmp"), c.temp_left) << c.name;
    fault::reset();
    // The next save works and replaces a leftover temporary file.
    ASSERT_TRUE(save_project_atomic(target.native(), next, context)) << c.name;
    EXPECT_TRUE(read_file(target) == next) << c.name;
    EXPECT_FALSE(exists_nofollow(home.documents / "Plan.pvd.savetmp")) << c.name;
  }
}

TEST(ProjectSave, FailedFolderFlushAfterTheRenameIsLoggedNotAnswered) {
  Home home;
  test::WarningCapture warnings;
  const auto target = home.documents / "Plan.pvd";
  fault::Guard guard;
  fault::fail_nth(fault::Op::Sync, 2, EIO);  // the file's flush succeeds, the folder's fails
  auto r = save_project_atomic(target.native(), "new", home.context());
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(read_file(target), "new");
  auto records = warnings.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].first, "app_lib");
  EXPECT_EQ(records[0].second, "could not flush the folder of " + stdfs::canonical(target).native() +
                                   ": Input/output error (os error 5)");
}

// A real small file system: a full disk and then a read-only mount.
TEST(ProjectSave, RealFullAndReadOnlyFileSystem) {
  Home home;
  const auto mount_dir = home.documents / "small";
  stdfs::create_directories(mount_dir);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  int code = in_child(
      [&]() -> int {
        ::close(pipe_fds[0]);
        if (::unshare(CLONE_NEWNS) != 0) return 77;
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        if (::mount("tmpfs", mount_dir.c_str(), "tmpfs", 0, "size=1m") != 0) return 77;
        const auto target = mount_dir / "Plan.pvd";
        const std::string previous = random_bytes(200 << 10, 3);
        auto context = home.context();
        std::string report;
        if (!save_project_atomic(target.native(), previous, context)) return 3;
        auto full = save_project_atomic(target.native(), random_bytes(2 << 20, 4), context);
        report += (full ? std::string("ok") : full.error()) + "\n";
        report += (read_file(target) == previous ? "intact" : "changed") + std::string("\n");
        // Space comes back once the partial temporary file goes.
        ::unlink((mount_dir / "Plan.pvd.savetmp").c_str());
        if (::mount(nullptr, mount_dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 4;
        auto ro = save_project_atomic(target.native(), "new", context);
        report += (ro ? std::string("ok") : ro.error()) + "\n";
        report += (read_file(target) == previous ? "intact" : "changed") + std::string("\n");
        send(pipe_fds[1], report);
        return 0;
      });
  ::close(pipe_fds[1]);
  std::string report = receive_all(pipe_fds[0]);
  ::close(pipe_fds[0]);
  if (code == 77) GTEST_SKIP() << "no permission to mount a tmpfs here";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(report,
            "write temp file: No space left on device (os error 28)\nintact\n"
            "create temp file: Read-only file system (os error 30)\nintact\n");
}

// A folder that the (unprivileged) user cannot write.
TEST(ProjectSave, RealReadOnlyFolder) {
  Home home;
  ::chmod(home.dir.path().c_str(), 0755);
  const auto folder = home.documents / "locked";
  stdfs::create_directories(folder);
  write_file(folder / "Plan.pvd", "previous");
  ::chmod((folder / "Plan.pvd").c_str(), 0644);
  ::chmod(folder.c_str(), 0555);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  int code = in_child([&]() -> int {
    ::close(pipe_fds[0]);
    if (::geteuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 77;
    }
    auto r = save_project_atomic((folder / "Plan.pvd").native(), "new", home.context());
    send(pipe_fds[1], r ? std::string("ok") : r.error());
    return 0;
  });
  ::close(pipe_fds[1]);
  std::string answer = receive_all(pipe_fds[0]);
  ::close(pipe_fds[0]);
  ::chmod(folder.c_str(), 0755);
  if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(answer, "create temp file: Permission denied (os error 13)");
  EXPECT_EQ(read_file(folder / "Plan.pvd"), "previous");
  EXPECT_FALSE(exists_nofollow(folder / "Plan.pvd.savetmp"));
}

}  // namespace
}  // namespace pv::project_files
