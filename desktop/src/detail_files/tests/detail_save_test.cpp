#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "helpers.hpp"
#include "pv/detail_files/detail_files.hpp"

namespace pv::detail_files {
namespace {

using project_files::test::exists_nofollow;
using project_files::test::Home;
using project_files::test::in_child;
using project_files::test::listing;
using project_files::test::read_file;
using project_files::test::WarningCapture;
using project_files::test::write_file;
namespace fault = files::fault;

const std::string kOldDxf = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
const std::string kNewDxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n0\nEOF\n";
const std::string kOldManifest = "{\n  \"details\": [\"A-101\"]\n}\n";
const std::string kNewManifest = "{\n  \"details\": [\"A-101\", \"B-1\"]\n}\n";

std::string lock_name() { return std::string(kLockFileName); }

class DetailSave : public testing::Test {
 protected:
  void SetUp() override {
    lib_ = stdfs::canonical(home_.documents) / "lib";
    stdfs::create_directories(lib_);
    write_file(lib_ / "manifest.json", kOldManifest);
    write_file(drawing(), kOldDxf);
  }

  stdfs::path drawing() const { return lib_ / "A-101.dxf"; }
  stdfs::path fresh_drawing() const { return lib_ / "B-1.dxf"; }
  stdfs::path manifest() const { return lib_ / "manifest.json"; }
  stdfs::path backup_of(const stdfs::path& p) const { return p.string() + std::string(kBackupSuffix); }

  DetailSaveRequest existing() const {
    return DetailSaveRequest{lib_.string(), "A-101.dxf", kOldDxf, kNewDxf, kOldManifest, kNewManifest, 1 << 20, 1 << 20};
  }
  DetailSaveRequest fresh() const {
    return DetailSaveRequest{lib_.string(), "B-1.dxf", std::nullopt, kNewDxf, kOldManifest, kNewManifest, 1 << 20,
                             1 << 20};
  }
  Result<Unit> save(const DetailSaveRequest& request) const { return save_detail_source(request, home_.context()); }

  // The lock file and temporary files: none may be left after a save.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    for (const auto& name : listing(lib_)) {
      if (name == lock_name() || (name.front() == '.' && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")) {
        out.push_back(name);
      }
    }
    return out;
  }
  void expect_untouched(const std::string& what) const {
    EXPECT_EQ(read_file(drawing()), kOldDxf) << what;
    EXPECT_EQ(read_file(manifest()), kOldManifest) << what;
    EXPECT_FALSE(exists_nofollow(fresh_drawing())) << what;
    EXPECT_FALSE(exists_nofollow(backup_of(drawing()))) << what;
    EXPECT_FALSE(exists_nofollow(backup_of(manifest()))) << what;
    EXPECT_TRUE(leftovers().empty()) << what;
  }

  Home home_;
  stdfs::path lib_;
};

TEST_F(DetailSave, ExistingDrawingSavedWithBackupsAndNothingLeftOver) {
  ::chmod(drawing().c_str(), 0640);
  WarningCapture warnings;
  auto saved = save(existing());
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(read_file(drawing()), kNewDxf);
  EXPECT_EQ(read_file(manifest()), kNewManifest);
  EXPECT_EQ(read_file(backup_of(drawing())), kOldDxf);
  EXPECT_EQ(read_file(backup_of(manifest())), kOldManifest);
  EXPECT_TRUE(leftovers().empty());
  struct stat st {};
  ASSERT_EQ(::stat(drawing().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the drawing keeps its permissions";
  EXPECT_TRUE(warnings.records().empty());

  // The next save overwrites the backups with the texts it replaces.
  auto again = existing();
  again.expected_dxf = kNewDxf;
  again.contents = "0\nEOF\n";
  again.expected_manifest = kNewManifest;
  again.manifest = "{}";
  ASSERT_TRUE(save(again));
  EXPECT_EQ(read_file(backup_of(drawing())), kNewDxf);
  EXPECT_EQ(read_file(backup_of(manifest())), kNewManifest);
}

TEST_F(DetailSave, NewDrawingSavedWithTheManifestBackupOnly) {
  auto saved = save(fresh());
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(read_file(fresh_drawing()), kNewDxf);
  EXPECT_EQ(read_file(manifest()), kNewManifest);
  EXPECT_EQ(read_file(backup_of(manifest())), kOldManifest);
  EXPECT_FALSE(exists_nofollow(backup_of(fresh_drawing())));
  EXPECT_TRUE(leftovers().empty());

  auto sub = fresh();
  stdfs::create_directories(lib_ / "sub");
  sub.relative_path = "sub//C-2.dxf";
  sub.expected_manifest = kNewManifest;
  ASSERT_TRUE(save(sub));
  EXPECT_EQ(read_file(lib_ / "sub" / "C-2.dxf"), kNewDxf);
}

// A drawing name that leaves no room for its backup copy's name is refused before the
// folder is touched, with a sentence that says so; one byte shorter is saved, and saved
// again with its backup.
TEST_F(DetailSave, DrawingNameTooLongForItsBackupSaysSo) {
  const std::size_t longest = 255 - kBackupSuffix.size();  // 237 bytes
  auto too_long = fresh();
  too_long.relative_path = std::string(longest + 1 - 4, 'n') + ".dxf";
  auto refused = save(too_long);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kDrawingNameTooLongError);
  expect_untouched("name too long");

  auto fits = fresh();
  fits.relative_path = std::string(longest - 4, 'n') + ".dxf";
  auto saved = save(fits);
  ASSERT_TRUE(saved) << saved.error();
  fits.expected_dxf = kNewDxf;
  fits.contents = kOldDxf;
  fits.expected_manifest = kNewManifest;
  auto again = save(fits);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(read_file(lib_ / fits.relative_path), kOldDxf);
  EXPECT_EQ(read_file(backup_of(lib_ / fits.relative_path)), kNewDxf);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DetailSave, RefusalsThatTouchNothing) {
  const std::string big(70'000'000, 'x');
  struct Case {
    const char* name;
    std::function<void(DetailSaveRequest&)> change;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"no drawing limit", [](auto& r) { r.max_file_bytes = 0; }, std::string(kNoLimitsError)},
      {"no manifest limit", [](auto& r) { r.max_manifest_bytes = 0; }, std::string(kNoLimitsError)},
      {"limit capped at 64 MiB",
       [&](auto& r) {
         r.max_file_bytes = 100'000'000;
         r.contents = big;
       },
       "The detail is larger than the 64 MB limit for saving a detail."},
      {"half a MiB manifest limit",
       [](auto& r) {
         r.max_manifest_bytes = 524'288;
         r.manifest = std::string(524'289, ' ');
       },
       "The folder manifest is larger than the 0.5 MB limit for saving a detail."},
      {"one-byte limit",
       [](auto& r) {
         r.max_file_bytes = 1;
         r.contents = "ab";
       },
       "The detail is larger than the 0.0 MB limit for saving a detail."},
      {"expected drawing over the limit",
       [](auto& r) {
         r.max_file_bytes = 1048576;
         r.contents = "x";
         r.expected_dxf = std::string(1048577, 'x');
       },
       "The detail is larger than the 1 MB limit for saving a detail."},
      {"expected manifest over the limit",
       [](auto& r) {
         r.max_manifest_bytes = 3;
         r.manifest = "{}";
         r.expected_manifest = "{ }\n";
       },
       "The folder manifest is larger than the 0.0 MB limit for saving a detail."},
      {"drawing on disk over its limit",
       [](auto& r) {
         r.max_file_bytes = kOldDxf.size() - 1;
         r.contents = "x";
         r.expected_dxf = "x";
       },
       "The source DXF is larger than the 0.0 MB limit for saving a detail, so it was not read. Save your edits as a "
       "separate copy in your library instead."},
      {"manifest on disk over its limit",
       [](auto& r) {
         r.max_manifest_bytes = kOldManifest.size() - 1;
         r.manifest = "{}";
         r.expected_manifest = "{}";
       },
       "The folder manifest is larger than the 0.0 MB limit for saving a detail, so it was not read. Save your edits "
       "as a separate copy in your library instead."},
      {"manifest differs only in line endings", [](auto& r) { r.expected_manifest = "{\r\n  \"details\": [\"A-101\"]\r\n}\r\n"; },
       std::string(kManifestChangedError)},
      {"drawing changed outside", [](auto& r) { r.expected_dxf = "0\nEOF\n"; }, std::string(kDrawingChangedError)},
      {"new drawing's name taken", [](auto& r) { r.expected_dxf.reset(); }, std::string(kNameTakenError)},
      {"drawing path rule", [](auto& r) { r.relative_path = "../A-101.dxf"; }, std::string(kNotRelativeError)},
      {"NUL in the drawing path", [](auto& r) { r.relative_path = std::string("A-101.dxf\0x", 11); },
       std::string(kNotRelativeError)},
      {"not a drawing", [](auto& r) { r.relative_path = "manifest.json"; }, std::string(kNotDxfError)},
  };
  for (const auto& c : cases) {
    auto request = existing();
    c.change(request);
    WarningCapture warnings;
    auto saved = save(request);
    ASSERT_FALSE(saved) << c.name;
    EXPECT_EQ(saved.error(), c.answer) << c.name;
    EXPECT_TRUE(warnings.records().empty()) << c.name << ": the save's own tests log nothing";
    expect_untouched(c.name);
  }
}

TEST_F(DetailSave, FolderThatCannotBeFound) {
  const std::string not_found =
      "The source folder could not be found. It may have been moved, renamed or deleted; locate the source folder "
      "again before saving.";
  for (const std::string& root : {(lib_ / "gone").string(), lib_.string() + std::string("\0/x", 3)}) {
    auto request = existing();
    request.root_path = root;
    WarningCapture warnings;
    auto saved = save(request);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), not_found);
    ASSERT_EQ(warnings.records().size(), 1u);
    EXPECT_EQ(warnings.records()[0].second.rfind("detail source save: Find SourceFolder failed: ", 0), 0u);
  }
  expect_untouched("missing folder");
}

TEST_F(DetailSave, FolderOutsideTheScopeUntilGranted) {
  const auto outside = stdfs::canonical(home_.outside) / "lib";
  stdfs::create_directories(outside);
  write_file(outside / "manifest.json", kOldManifest);
  auto request = fresh();
  request.root_path = outside.string();
  auto saved = save(request);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), kNotAllowedError);
  EXPECT_EQ(listing(outside), std::vector<std::string>{"manifest.json"}) << "no lock file was made";

  home_.granted.push_back(outside);
  ASSERT_TRUE(save(request));
  EXPECT_EQ(read_file(outside / "B-1.dxf"), kNewDxf);
}

TEST_F(DetailSave, ManifestNotInUtf8) {
  write_file(manifest(), "{\"name\": \"caf\xe9\"}");
  auto request = existing();
  request.expected_manifest = "{\"name\": \"caf\xe9\"}";
  WarningCapture warnings;
  auto saved = save(request);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(),
            "The folder manifest is not saved as UTF-8 text, so it cannot be compared with your drawing or updated "
            "without changing characters that cannot be read. Save your edits as a separate copy in your library "
            "instead.");
  EXPECT_EQ(warnings.records().size(), 1u);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DetailSave, LockLeftByACrashedSave) {
  write_file(lib_ / lock_name(), "Plovencade process 99999\n");
  auto saved = save(existing());
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), kLockedError);
  EXPECT_EQ(read_file(lib_ / lock_name()), "Plovencade process 99999\n") << "another save's lock is left alone";
  EXPECT_EQ(read_file(drawing()), kOldDxf);

  stdfs::remove(lib_ / lock_name());
  ASSERT_TRUE(save(existing()));
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DetailSave, ProcessThatDiesMidSaveLeavesItsLockForTheUser) {
  // The child dies inside the save (at the warning of a failed backup), holding the lock.
  const int code = in_child([&] {
    project_files::set_warning_sink([](std::string_view, std::string_view) { ::_exit(7); });
    fault::fail_nth(fault::Op::Rename, 1, EIO);
    (void)save(existing());
    return 0;
  });
  ASSERT_EQ(code, 7);
  ASSERT_TRUE(exists_nofollow(lib_ / lock_name()));
  EXPECT_EQ(read_file(lib_ / lock_name()).rfind("Plovencade process ", 0), 0u);
  auto saved = save(existing());
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), kLockedError);
  EXPECT_EQ(read_file(drawing()), kOldDxf);
  EXPECT_EQ(read_file(manifest()), kOldManifest);

  stdfs::remove(lib_ / lock_name());
  ASSERT_TRUE(save(existing()));
}

TEST_F(DetailSave, LockFileHoldsTheProcessWhileTheSaveRuns) {
  // The warning of a failed backup is written while the save holds the lock.
  std::string seen;
  project_files::WarningSink previous = project_files::set_warning_sink([&](std::string_view, std::string_view) {
    seen = read_file(lib_ / lock_name());
  });
  fault::Guard guard;
  fault::fail_nth(fault::Op::Rename, 1, EIO);
  EXPECT_FALSE(save(existing()));
  project_files::set_warning_sink(std::move(previous));
  EXPECT_EQ(seen, "Plovencade process " + std::to_string(::getpid()) + "\n");
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DetailSave, LockReplacedDuringTheSaveIsNotRemoved) {
  project_files::WarningSink previous = project_files::set_warning_sink([&](std::string_view, std::string_view) {
    // Made before the old one goes, so it cannot reuse the old one's inode.
    write_file(lib_ / "other-lock", "Plovencade process 1\n");
    stdfs::rename(lib_ / "other-lock", lib_ / lock_name());
  });
  fault::Guard guard;
  fault::fail_nth(fault::Op::Rename, 1, EIO);
  EXPECT_FALSE(save(existing()));
  project_files::set_warning_sink(std::move(previous));
  EXPECT_EQ(read_file(lib_ / lock_name()), "Plovencade process 1\n");
}

TEST_F(DetailSave, FifoAsTheDrawingNeverBlocks) {
  stdfs::remove(drawing());
  ASSERT_EQ(::mkfifo(drawing().c_str(), 0644), 0);
  WarningCapture warnings;
  auto saved = save(existing());
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(),
            "The source DXF could not be read. Check that the drive or network location is connected, then save "
            "again.");
  auto request = existing();
  request.expected_dxf.reset();
  saved = save(request);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), kNameTakenError);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DetailSave, LinkedDrawingInsideTheFolderIsReadThroughTheLink) {
  stdfs::create_directories(lib_ / "store");
  stdfs::rename(drawing(), lib_ / "store" / "real.dxf");
  stdfs::create_symlink(lib_ / "store" / "real.dxf", drawing());
  ASSERT_TRUE(save(existing()));
  EXPECT_EQ(read_file(drawing()), kNewDxf);
  EXPECT_EQ(read_file(backup_of(drawing())), kOldDxf);
}

TEST_F(DetailSave, ManifestThatCannotBeReplacedPutsTheDrawingBack) {
  // Renames: drawing backup, manifest backup, drawing, manifest, drawing put back.
  fault::Guard guard;
  fault::fail_nth(fault::Op::Rename, 4, EBUSY);
  auto saved = save(existing());
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(),
            "The folder manifest is open in another program, so it could not be saved. Close it there and save "
            "again. The source DXF was put back as it was, and backup copies remain in the folder.");
  EXPECT_EQ(read_file(drawing()), kOldDxf);
  EXPECT_EQ(read_file(manifest()), kOldManifest);
  EXPECT_EQ(read_file(backup_of(drawing())), kOldDxf);
  EXPECT_EQ(read_file(backup_of(manifest())), kOldManifest);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DetailSave, RollbackThatFailsSaysWhatToDo) {
  {
    fault::Guard guard;
    fault::fail_nth(fault::Op::Rename, 4, EIO);
    fault::fail_nth(fault::Op::Rename, 5, EIO);
    WarningCapture warnings;
    auto saved = save(existing());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(),
              "The folder manifest could not be saved. Check that the drive or network location is connected, then "
              "save again. The source DXF could not be put back; restore it from its .plovencade-backup copy in the "
              "folder.");
    EXPECT_EQ(warnings.records().size(), 2u) << "the failed put-back is logged";
    EXPECT_EQ(read_file(backup_of(drawing())), kOldDxf);
    EXPECT_EQ(read_file(manifest()), kOldManifest);
    EXPECT_TRUE(leftovers().empty());
  }
  {
    // New drawing: renames are the manifest backup, then the manifest. Unlinks: the
    // manifest's temporary file, then the new drawing.
    stdfs::remove(backup_of(manifest()));
    write_file(manifest(), kOldManifest);
    fault::Guard guard;
    fault::fail_nth(fault::Op::Rename, 2, EIO);
    fault::fail_nth(fault::Op::Unlink, 2, EACCES);
    auto saved = save(fresh());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(),
              "The folder manifest could not be saved. Check that the drive or network location is connected, then "
              "save again. The new DXF could not be removed; delete it from the folder before saving again.");
    EXPECT_TRUE(exists_nofollow(fresh_drawing()));
    EXPECT_EQ(read_file(manifest()), kOldManifest);
    EXPECT_TRUE(leftovers().empty());
  }
}

// Every failure of every kind of file operation, one at a time: the folder is as the
// answer says, and no lock or temporary file stays behind.
TEST_F(DetailSave, EachFailingOperationLeavesTheFolderAsTheAnswerSays) {
  struct Kind {
    fault::Op op;
    const char* name;
    int error;
    bool strict;  // a failing removal or status query may leave the lock (it cannot be proved ours)
  };
  const std::vector<Kind> kinds = {
      {fault::Op::Open, "open", EACCES, true},      {fault::Op::Write, "write", ENOSPC, true},
      {fault::Op::Write, "zero-byte write", 0, true}, {fault::Op::Sync, "sync", EIO, true},
      {fault::Op::Rename, "rename", EBUSY, true},   {fault::Op::Read, "read", EIO, true},
      {fault::Op::Chmod, "chmod", EPERM, true},     {fault::Op::OpenDir, "open folder", EIO, true},
      {fault::Op::Canonical, "canonical", EIO, true}, {fault::Op::Stat, "stat", EIO, false},
      {fault::Op::Unlink, "unlink", EACCES, false},
  };
  int put_back = 0, removed_again = 0, runs = 0;
  for (bool is_new : {false, true}) {
    for (const auto& kind : kinds) {
      for (std::uint64_t nth = 1; nth < 200; ++nth) {
        const std::string what = std::string(is_new ? "new " : "existing ") + kind.name + " #" + std::to_string(nth);
        // A fresh folder for each run.
        for (const auto& name : listing(lib_)) stdfs::remove_all(lib_ / name);
        write_file(manifest(), kOldManifest);
        write_file(drawing(), kOldDxf);

        Result<Unit> saved = Unit{};
        std::uint64_t reached = 0;
        {
          WarningCapture warnings;
          fault::Guard guard;
          fault::fail_nth(kind.op, nth, kind.error);
          saved = save(is_new ? fresh() : existing());
          reached = fault::calls(kind.op);
        }
        const stdfs::path target = is_new ? fresh_drawing() : drawing();
        const std::string old_drawing = is_new ? "" : kOldDxf;
        auto drawing_now = [&] { return exists_nofollow(target) ? read_file(target) : std::string(); };
        auto ends_with = [&](std::string_view tail) {
          return saved.error().size() >= tail.size() && saved.error().substr(saved.error().size() - tail.size()) == tail;
        };
        if (saved) {
          EXPECT_EQ(drawing_now(), kNewDxf) << what;
          EXPECT_EQ(read_file(manifest()), kNewManifest) << what;
        } else if (ends_with(kPutBackRollback) || ends_with(kNotPutBackRollback)) {
          EXPECT_FALSE(is_new) << what;
          EXPECT_EQ(read_file(manifest()), kOldManifest) << what;
          EXPECT_EQ(read_file(backup_of(drawing())), kOldDxf) << what;
          EXPECT_EQ(read_file(backup_of(manifest())), kOldManifest) << what;
          put_back += ends_with(kPutBackRollback) ? 1 : 0;
          if (ends_with(kPutBackRollback)) {
            EXPECT_EQ(drawing_now(), kOldDxf) << what;
          }
        } else if (ends_with(kNewRemovedRollback)) {
          ++removed_again;
          EXPECT_TRUE(is_new) << what;
          EXPECT_FALSE(exists_nofollow(target)) << what;
          EXPECT_EQ(read_file(manifest()), kOldManifest) << what;
          EXPECT_EQ(read_file(backup_of(manifest())), kOldManifest) << what;
        } else if (ends_with(kNewNotRemovedRollback)) {
          EXPECT_TRUE(is_new) << what;
          EXPECT_EQ(read_file(manifest()), kOldManifest) << what;
        } else {
          EXPECT_FALSE(saved.error().empty()) << what;
          EXPECT_EQ(drawing_now(), old_drawing) << what << ": " << saved.error();
          EXPECT_EQ(read_file(manifest()), kOldManifest) << what << ": " << saved.error();
        }
        if (kind.strict) {
          EXPECT_TRUE(leftovers().empty()) << what << ": " << (saved ? "saved" : saved.error());
        }
        ++runs;
        if (reached < nth) break;  // this run never reached the armed call: every call was tried
      }
    }
  }
  EXPECT_GT(put_back, 0) << "a failed manifest write after the drawing was reached";
  EXPECT_GT(removed_again, 0);
  RecordProperty("runs", runs);
}

TEST(DetailSaveMutexTest, SaveEndedByAnExceptionBreaksLaterSaves) {
  {
    DetailSaveMutex mutex;
    try {
      DetailSaveMutex::Guard guard(mutex);
      throw std::runtime_error("fault");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(mutex.broken());
    { DetailSaveMutex::Guard again(mutex); }  // still usable, still broken
    EXPECT_TRUE(mutex.broken());
  }
  {
    DetailSaveMutex mutex;
    try {
      throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
      DetailSaveMutex::Guard guard(mutex);  // released normally inside a handler
    }
    EXPECT_FALSE(mutex.broken());
  }
  // The process-wide mutex, in a child so that this process stays usable.
  Home home;
  const auto lib = stdfs::canonical(home.documents);
  write_file(lib / "manifest.json", "{}");
  const int code = in_child([&] {
    try {
      DetailSaveMutex::Guard guard(detail_save_mutex());
      throw std::runtime_error("fault");
    } catch (const std::runtime_error&) {
    }
    auto saved = save_detail_source(
        DetailSaveRequest{lib.string(), "a.dxf", std::nullopt, "x", "{}", "{}", 100, 100}, home.context());
    if (saved) return 1;
    if (saved.error() != kBrokenError) return 2;
    return exists_nofollow(lib / std::string(kLockFileName)) || exists_nofollow(lib / "a.dxf") ? 3 : 0;
  });
  EXPECT_EQ(code, 0);
}

// Two processes save into one folder at the same moment, many times over: never do
// both write, and the drawing and the manifest always come from the same save.
TEST(DetailSaveAcrossProcesses, NeverBothWrite) {
  Home home;
  const auto lib = stdfs::canonical(home.documents) / "lib";
  stdfs::create_directories(lib);
  const std::string big(512 * 1024, 'x');  // long enough writes for the saves to overlap
  int locked = 0;
  for (int round = 0; round < 25; ++round) {
    const std::string manifest = "{\"round\":" + std::to_string(round) + "}";
    write_file(lib / "manifest.json", manifest);
    write_file(lib / "A.dxf", "old");
    int go[2];
    int results[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
      pid_t pid = ::fork();
      if (pid == 0) {
        ::close(go[1]);
        char c;
        (void)::read(go[0], &c, 1);  // both start together
        const std::string tag = std::to_string(child);
        auto saved = save_detail_source(DetailSaveRequest{lib.string(), "A.dxf", "old", tag + big, manifest,
                                                          "{\"by\":" + tag + "}", 1 << 20, 1 << 20},
                                        home.context());
        std::string line = saved ? "ok" : saved.error();
        line += "\n";
        (void)!::write(results[1], line.data(), line.size());
        ::_exit(0);
      }
      children.push_back(pid);
    }
    ::close(go[0]);
    ::close(results[1]);
    ::close(go[1]);  // end of file wakes both
    for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
    const std::string answers = project_files::test::receive_all(results[0]);
    ::close(results[0]);

    int saved = 0;
    std::size_t start = 0;
    for (auto end = answers.find('\n'); end != std::string::npos; start = end + 1, end = answers.find('\n', start)) {
      const std::string answer = answers.substr(start, end - start);
      if (answer == "ok") {
        ++saved;
      } else {
        if (answer == kLockedError) ++locked;
        EXPECT_TRUE(answer == kLockedError || answer == kManifestChangedError || answer == kDrawingChangedError)
            << answer;
      }
    }
    EXPECT_LE(saved, 1) << "round " << round;
    const std::string drawing = read_file(lib / "A.dxf");
    const std::string manifest_now = read_file(lib / "manifest.json");
    if (saved == 1) {
      ASSERT_FALSE(drawing.empty());
      EXPECT_EQ(manifest_now, std::string("{\"by\":") + drawing[0] + "}") << "round " << round;
    } else {
      EXPECT_EQ(drawing, "old");
      EXPECT_EQ(manifest_now, manifest);
    }
    EXPECT_FALSE(exists_nofollow(lib / std::string(kLockFileName)));
  }
  RecordProperty("locked_answers", locked);
}

}  // namespace
}  // namespace pv::detail_files
