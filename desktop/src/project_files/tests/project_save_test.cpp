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
#include "pv/files/replace.hpp"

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

// What ended saves left is removed by the next save of that project: its own temporary
// names of a process that is gone, whatever the length of their time (a clock before
// 2001 writes fewer than 19 digits). A live process's, another project's, the name an
// older build used and look-alikes stay.
TEST(ProjectSave, LeftoversOfEndedSavesAreRemoved) {
  Home home;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string live = std::to_string(::getppid());
  const std::vector<std::string> removed = {"Plan.pvd." + dead + ".1765432109876543210.savetmp",
                                            "Plan.pvd." + dead + ".946684799000000000.savetmp",
                                            "Plan.pvd." + dead + ".5.savetmp", "Plan.pvd." + dead + ".0.savetmp"};
  const std::vector<std::string> kept = {"Plan.pvd." + live + ".5.savetmp",
                                         "Plan.pvd.savetmp",
                                         "Other.pvd." + dead + ".5.savetmp",
                                         "Plan.pvd." + dead + ".05.savetmp",
                                         "Plan.pvd.0" + dead + ".5.savetmp",
                                         "Plan.pvd." + dead + ".5.savetmp.keep",
                                         "Plan.pvd." + dead + ".99999999999999999999.savetmp",
                                         "Plan.pvd.x." + dead + ".5.savetmp"};
  for (const auto& name : removed) write_file(home.documents / name, std::string(1 << 16, 'x'));
  for (const auto& name : kept) write_file(home.documents / name, "x");
  stdfs::create_symlink(home.outside, home.documents / ("Plan.pvd." + dead + ".6.savetmp"));
  ASSERT_TRUE(save_project_atomic((home.documents / "Plan.pvd").native(), "new", home.context()));
  EXPECT_EQ(read_file(home.documents / "Plan.pvd"), "new");
  for (const auto& name : removed) EXPECT_FALSE(exists_nofollow(home.documents / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(exists_nofollow(home.documents / name)) << name;
  EXPECT_TRUE(exists_nofollow(home.documents / ("Plan.pvd." + dead + ".6.savetmp"))) << "only regular files go";
}

TEST(ProjectSave, TargetThatIsAFolderFailsAtTheRenameAndTheTemporaryFileGoes) {
  Home home;
  stdfs::create_directories(home.documents / "Plan.pvd" / "inside");
  auto r = save_project_atomic((home.documents / "Plan.pvd").native(), "x", home.context());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "atomic rename over target: Is a directory (os error 21)");
  EXPECT_EQ(listing(home.documents), std::vector<std::string>{"Plan.pvd"}) << "the temporary file went";
  EXPECT_TRUE(stdfs::is_directory(home.documents / "Plan.pvd" / "inside"));
}

// Whatever sits at the name a save would take first (a link, a FIFO, a folder, another
// program's file) is passed over, never opened or removed: the save takes the next name.
TEST(ProjectSave, AnythingAtTheTemporaryNameIsPassedOver) {
  constexpr std::int64_t kNow = 1'765'432'109'876'543'210LL;
  auto cases = pv::project_files::test::planted_at_temporary_name();
  cases.push_back({"hard link to a file outside",
                   [](const stdfs::path& t, const stdfs::path& v) { stdfs::create_hard_link(v, t); }, true});
  cases.push_back({"another program's half-written save",
                   [](const stdfs::path& t, const stdfs::path&) { write_file(t, "half"); }, true});
  for (const auto& c : cases) {
    Home home;
    const auto victim = home.outside / "victim";
    write_file(victim, "precious");
    write_file(home.documents / "Plan.pvd", "old");
    const auto first = home.documents / temp_name(kProjectTempPattern, "Plan.pvd", ::getpid(), kNow);
    c.plant(first, victim);
    const auto before = listing(home.documents);
    fault::fix_clock(kNow);
    auto r = save_project_atomic((home.documents / "Plan.pvd").native(), "new", home.context());
    fault::fix_clock(std::nullopt);
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    EXPECT_EQ(read_file(home.documents / "Plan.pvd"), "new") << c.name;
    EXPECT_EQ(read_file(victim), "precious") << c.name;
    EXPECT_TRUE(exists_nofollow(first)) << c.name << ": left where it was";
    EXPECT_EQ(listing(home.documents), before) << c.name << ": no temporary file of the save stays";
  }
}

// A project name that leaves no room for its temporary name, or for its backup copies'
// names, answers that the name is too long; the longest that fits is saved and backed up.
TEST(ProjectSave, NamesTooLongForTheTemporaryOrTheBackupsSaySo) {
  Home home;
  const auto named = [&](std::size_t bytes) { return home.documents / (std::string(bytes - 4, 'p') + ".pvd"); };
  auto refused = save_project_atomic(named(248).native(), "x", home.context());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "The project file name is too long to be saved: use a name of at most 243 letters.");
  EXPECT_TRUE(listing(home.documents).empty());
  ASSERT_TRUE(save_project_atomic(named(247).native(), "x", home.context()));

  write_file(named(237), "p");
  auto no_backup = backup_project_file(named(237).native(), 3, home.context());
  ASSERT_FALSE(no_backup);
  EXPECT_EQ(no_backup.error(), "The project file name is too long for backup copies: use a name of at most 232 letters.");
  for (const char* text : {"y", "z"}) {
    ASSERT_TRUE(save_project_atomic(named(236).native(), text, home.context()));
    auto backed_up = backup_project_file(named(236).native(), 20, home.context());
    ASSERT_TRUE(backed_up) << backed_up.error();
    EXPECT_TRUE(backed_up->created);
  }
  EXPECT_EQ(read_file(home.documents / (std::string(232, 'p') + " (Backup 2).pvd")), "y");
}

// The limit is said in the letters of the name given: a CJK letter takes three of the bytes.
TEST(ProjectSave, TheLongestNameIsSaidInTheLettersOfTheNameGiven) {
  const std::string cjk = "\xe5\xae\xb6";  // one letter, three bytes
  std::string many_cjk;
  for (int i = 0; i < 90; ++i) many_cjk += cjk;
  struct Case {
    std::string name;
    std::size_t max_bytes;
    std::size_t letters;
  };
  const std::vector<Case> cases = {
      {std::string(300, 'p') + ".pvd", 247, 243},
      {many_cjk + ".pvd", 247, 81},
      {"ab" + many_cjk + ".PVD", 247, 82},  // 2 + 80 letters of three bytes in 243
      {many_cjk + ".pvd", 236, 77},
      {std::string(300, 'p'), 247, 247},
      {std::string(10, 'p') + ".pvd", 3, 0},
      {std::string(10, '\xff') + ".pvd", 8, 4},  // not UTF-8: a byte a letter
  };
  for (const auto& c : cases) EXPECT_EQ(letters_that_fit(c.name, c.max_bytes), c.letters) << c.name;

  Home home;
  auto refused = save_project_atomic((home.documents / (many_cjk + ".pvd")).native(), "x", home.context());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "The project file name is too long to be saved: use a name of at most 81 letters.");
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

// A project its (unprivileged) owner may not write is never saved over: the save is refused
// with a sentence naming it, and no copy is taken. Once writable again, a failed flush
// leaves nothing behind that blocks the next save, and the saved file keeps its bits.
TEST(ProjectSave, ReadOnlyProjectIsRefusedAndAFailedFlushNeverBlocksTheNextSave) {
  Home home;
  ::chmod(home.dir.path().c_str(), 0755);
  const auto folder = home.documents / "mine";
  stdfs::create_directories(folder);
  write_file(folder / "house.pvd", "previous");
  ::chmod((folder / "house.pvd").c_str(), 0444);
  if (::chown(folder.c_str(), 65534, 65534) != 0 || ::chown((folder / "house.pvd").c_str(), 65534, 65534) != 0) {
    GTEST_SKIP() << "cannot hand the folder to an unprivileged user";
  }
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  int code = in_child([&]() -> int {
    ::close(pipe_fds[0]);
    if (::geteuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 77;
    }
    const auto target = (folder / "house.pvd").native();
    const auto answer = [](const auto& r) { return r ? std::string("ok") : r.error(); };
    std::string report = answer(backup_project_file(target, 5, home.context())) + "\n";
    report += answer(save_project_atomic(target, "lost", home.context())) + "\n";
    if (::chmod(target.c_str(), 0640) != 0) return 3;
    fault::fail_nth(fault::Op::Sync, 1, EIO);
    report += answer(save_project_atomic(target, "lost", home.context())) + "\n";
    fault::reset();
    report += answer(save_project_atomic(target, "saved", home.context()));
    send(pipe_fds[1], report);
    return 0;
  });
  ::close(pipe_fds[1]);
  std::string answer = receive_all(pipe_fds[0]);
  ::close(pipe_fds[0]);
  if (code == 77) GTEST_SKIP() << "cannot switch to an unprivileged user";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(answer,
            "house.pvd is read-only. Save it under another name.\n"
            "house.pvd is read-only. Save it under another name.\n"
            "fsync temp file: Input/output error (os error 5)\nok");
  EXPECT_EQ(read_file(folder / "house.pvd"), "saved");
  EXPECT_EQ(listing(folder), std::vector<std::string>{"house.pvd"}) << "no copy, no temporary file";
  EXPECT_EQ(stdfs::status(folder / "house.pvd").permissions() & stdfs::perms::all, static_cast<stdfs::perms>(0640));
}

// A read-only project is refused, and left as it was, whoever runs the program (the
// superuser included); a project the user may write keeps its exact bits.
TEST(ProjectSave, ReadOnlyProjectStaysReadOnly) {
  struct Case {
    const char* name;
    mode_t mode;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"no one may write", 0444, true},
      {"owner read only", 0400, true},
      {"no bits at all", 0000, true},
      {"owner may write", 0644, false},
      {"group and others may write", 0666, false},
      {"set-group-id kept", 02664, false},
  };
  for (const auto& c : cases) {
    Home home;
    const auto target = home.documents / "house.pvd";
    write_file(target, "previous");
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    auto backed_up = backup_project_file(target.native(), 5, home.context());
    auto saved = save_project_atomic(target.native(), "new", home.context());
    if (c.refused) {
      ASSERT_FALSE(saved) << c.name;
      EXPECT_EQ(saved.error(), "house.pvd is read-only. Save it under another name.") << c.name;
      ASSERT_FALSE(backed_up) << c.name;
      EXPECT_EQ(backed_up.error(), "house.pvd is read-only. Save it under another name.") << c.name;
      EXPECT_EQ(read_file(target), "previous") << c.name;
      EXPECT_EQ(listing(home.documents), std::vector<std::string>{"house.pvd"}) << c.name;
    } else {
      ASSERT_TRUE(saved) << c.name << ": " << saved.error();
      ASSERT_TRUE(backed_up) << c.name << ": " << backed_up.error();
      EXPECT_EQ(read_file(target), "new") << c.name;
      EXPECT_EQ(read_file(home.documents / "house (Backup 1).pvd"), "previous") << c.name;
    }
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
  }
}

// Each failure through the seam: its answer, the previous project byte for byte, and
// no temporary file left (a name no later save uses would only fill the disk).
TEST(ProjectSave, FaultsLeaveThePreviousProjectIntact) {
  struct Case {
    const char* name;
    fault::Op op;
    std::uint64_t nth;
    int error_code;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"folder cannot be canonicalised", fault::Op::Canonical, 5, EACCES,
       "save directory is not accessible: Permission denied (os error 13)"},
      {"read-only folder", fault::Op::Open, 1, EROFS, "create temp file: Read-only file system (os error 30)"},
      {"no permission in the folder", fault::Op::Open, 1, EACCES, "create temp file: Permission denied (os error 13)"},
      {"disk full at the first write", fault::Op::Write, 1, ENOSPC,
       "write temp file: No space left on device (os error 28)"},
      {"quota exceeded", fault::Op::Write, 1, EDQUOT, "write temp file: Disk quota exceeded (os error 122)"},
      {"write accepts zero bytes", fault::Op::Write, 1, 0, "write temp file: failed to write whole buffer"},
      {"flush fails", fault::Op::Sync, 1, EIO, "fsync temp file: Input/output error (os error 5)"},
      {"rename refused", fault::Op::Rename, 1, EACCES, "atomic rename over target: Permission denied (os error 13)"},
      {"rename across devices", fault::Op::Rename, 1, EXDEV,
       "atomic rename over target: Invalid cross-device link (os error 18)"},
  };
  Home home;
  const auto target = home.documents / "Plan.pvd";
  const std::string previous = random_bytes(1 << 20, 1);
  const std::string next = random_bytes(1 << 20, 2);
  auto context = home.context();
  for (const auto& c : cases) {
    write_file(target, previous);
    fault::Guard guard;
    // The canonical fault counts the four save roots first, then the folder.
    fault::fail_nth(c.op, c.nth, c.error_code);
    auto r = save_project_atomic(target.native(), next, context);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.expected) << c.name;
    EXPECT_TRUE(read_file(target) == previous) << c.name << ": the previous project changed";
    EXPECT_EQ(listing(home.documents), std::vector<std::string>{"Plan.pvd"}) << c.name;
    fault::reset();
    ASSERT_TRUE(save_project_atomic(target.native(), next, context)) << c.name;
    EXPECT_TRUE(read_file(target) == next) << c.name;
    EXPECT_EQ(listing(home.documents), std::vector<std::string>{"Plan.pvd"}) << c.name;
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
        // The partial temporary file went with the failure: the space is back.
        report += std::to_string(listing(mount_dir).size()) + "\n";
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
            "write temp file: No space left on device (os error 28)\nintact\n1\n"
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
  // The user's own project, in a folder the user may not write.
  if (::geteuid() == 0) (void)!::chown((folder / "Plan.pvd").c_str(), 65534, 65534);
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
  EXPECT_EQ(listing(folder), std::vector<std::string>{"Plan.pvd"});
}

}  // namespace
}  // namespace pv::project_files
