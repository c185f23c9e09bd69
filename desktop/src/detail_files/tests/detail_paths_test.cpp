#include <cerrno>

#include <gtest/gtest.h>

#include "helpers.hpp"
#include "pv/detail_files/detail_files.hpp"
#include "pv/files/path_text.hpp"

namespace pv::detail_files {
namespace {

using files::IoError;
using project_files::test::TempDir;
using project_files::test::WarningCapture;
using project_files::test::write_file;
namespace fault = files::fault;

TEST(DetailMessages, SentenceByRoleActionAndErrorClass) {
  struct Case {
    const char* name;
    DetailFileRole role;
    DetailFileAction action;
    DetailFsError error;
    std::string sentence;
  };
  const std::vector<Case> cases = {
      {"not found", DetailFileRole::DrawingFolder, DetailFileAction::Find, IoError::from_errno(ENOENT),
       "The folder that holds the source DXF could not be found. It may have been moved, renamed or deleted; locate "
       "the source folder again before saving."},
      {"not a directory counts as not found", DetailFileRole::SourceFolder, DetailFileAction::Find,
       IoError::from_errno(ENOTDIR),
       "The source folder could not be found. It may have been moved, renamed or deleted; locate the source folder "
       "again before saving."},
      {"permission", DetailFileRole::DrawingBackup, DetailFileAction::Write, IoError::from_errno(EACCES),
       "The backup copy of the source DXF could not be saved because the operating system did not permit it. Check "
       "that the file is not read-only and that your account can change files in that folder."},
      {"read-only file system", DetailFileRole::ManifestBackup, DetailFileAction::Write, IoError::from_errno(EROFS),
       "The backup copy of the folder manifest could not be saved because the operating system did not permit it. "
       "Check that the file is not read-only and that your account can change files in that folder."},
      {"sharing", DetailFileRole::Drawing, DetailFileAction::Read, IoError::from_errno(EBUSY),
       "The source DXF is open in another program, so it could not be read. Close it there and save again."},
      {"disk full names no role", DetailFileRole::Manifest, DetailFileAction::Write, IoError::from_errno(ENOSPC),
       "There is not enough free space on the drive to save the detail. Free some space and save again."},
      {"quota", DetailFileRole::SaveMarker, DetailFileAction::Write, IoError::from_errno(EDQUOT),
       "There is not enough free space on the drive to save the detail. Free some space and save again."},
      {"invalid data", DetailFileRole::Manifest, DetailFileAction::Read, DetailFsError::invalid_utf8(),
       "The folder manifest is not saved as UTF-8 text, so it cannot be compared with your drawing or updated "
       "without changing characters that cannot be read. Save your edits as a separate copy in your library "
       "instead."},
      {"already exists is not special here", DetailFileRole::SaveMarker, DetailFileAction::Write,
       IoError::from_errno(EEXIST),
       "The folder's save marker could not be saved. Check that the drive or network location is connected, then "
       "save again."},
      {"zero-byte write", DetailFileRole::Drawing, DetailFileAction::Write,
       IoError::with_text(std::string(files::kWriteZeroText)),
       "The source DXF could not be saved. Check that the drive or network location is connected, then save "
       "again."},
      {"other on find", DetailFileRole::SourceFolder, DetailFileAction::Find, IoError::from_errno(EIO),
       "The source folder could not be opened. Check that the drive or network location is connected, then save "
       "again."},
  };
  for (const auto& c : cases) {
    WarningCapture warnings;
    EXPECT_EQ(detail_io_error_message(c.role, c.action, c.error), c.sentence) << c.name;
    auto records = warnings.records();
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].first, "app_lib::detail_files") << c.name;
    EXPECT_EQ(records[0].second, "detail source save: " + std::string(action_name(c.action)) + " " +
                                     std::string(role_name(c.role)) + " failed: " + c.error.text())
        << c.name;
  }
}

TEST(DetailMessages, LogLineNamesTheValuesAndTheSystemText) {
  WarningCapture warnings;
  (void)detail_io_error_message(DetailFileRole::Drawing, DetailFileAction::Write, IoError::from_errno(EACCES));
  ASSERT_EQ(warnings.records().size(), 1u);
  EXPECT_EQ(warnings.records()[0].second,
            "detail source save: Write Drawing failed: Permission denied (os error 13)");
}

TEST(DetailMessages, LocateAndNewDrawingCreation) {
  {
    WarningCapture warnings;
    EXPECT_EQ(new_drawing_create_error(IoError::from_errno(EEXIST)), kNameTakenError);
    EXPECT_TRUE(warnings.records().empty()) << "a taken name is the save's own test and logs nothing";
  }
  WarningCapture warnings;
  EXPECT_EQ(new_drawing_create_error(IoError::from_errno(EACCES)),
            detail_io_error_message(DetailFileRole::Drawing, DetailFileAction::Write, IoError::from_errno(EACCES)));
  EXPECT_EQ(locate_error_message(DetailFileRole::SourceFolder, IoError::from_errno(EBUSY)),
            "The source folder is open in another program, so it could not be opened. Close it there and save "
            "again.");
}

class DetailPaths : public testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::canonical(dir_.path()) / "lib";
    stdfs::create_directories(root_ / "a");
    stdfs::create_directories(root_ / "sub");
    stdfs::create_directories(stdfs::canonical(dir_.path()) / "outside");
  }
  TempDir dir_;
  stdfs::path root_;
};

TEST_F(DetailPaths, RelativePathRules) {
  struct Case {
    const char* relative;
    bool manifest;
    std::string expected;  // a path under the root, or the error sentence
    bool ok;
  };
  const std::string not_relative(kNotRelativeError), not_dxf(kNotDxfError), only_manifest(kOnlyManifestError);
  const std::vector<Case> cases = {
      {"a.dxf", false, "a.dxf", true},
      {"sub/a.dxf", false, "sub/a.dxf", true},
      {"..dxf", false, "..dxf", true},
      {"a//b.dxf", false, "a/b.dxf", true},
      {"a/./b.dxf", false, "a/b.dxf", true},
      {"a/b.dxf/", false, "a/b.dxf", true},
      {"A.DXF", false, not_dxf, false},
      {"a.Dxf", false, not_dxf, false},
      {".dxf", false, not_dxf, false},
      {"a.dxf.", false, not_dxf, false},
      {"...", false, not_dxf, false},
      {"a", false, not_dxf, false},
      {"sub\\a.dxf", false, not_relative, false},
      {"C:a.dxf", false, not_relative, false},
      {"/a.dxf", false, not_relative, false},
      {"//server/share/a.dxf", false, not_relative, false},
      {"./a.dxf", false, not_relative, false},
      {"a/../b.dxf", false, not_relative, false},
      {"..", false, not_relative, false},
      {"", false, not_relative, false},
      {".", false, not_relative, false},
      {"manifest.json", true, "manifest.json", true},
      {"Manifest.json", true, only_manifest, false},
      {"sub/manifest.json", true, only_manifest, false},
      {"manifest.json/", true, only_manifest, false},
      {"./manifest.json", true, not_relative, false},
  };
  for (const auto& c : cases) {
    WarningCapture warnings;
    auto got = resolve_detail_path(root_, c.relative, c.manifest);
    if (c.ok) {
      ASSERT_TRUE(got) << c.relative << ": " << got.error();
      EXPECT_EQ(*got, root_ / c.expected) << c.relative;
    } else {
      ASSERT_FALSE(got) << c.relative;
      EXPECT_EQ(got.error(), c.expected) << c.relative;
      EXPECT_TRUE(warnings.records().empty()) << c.relative << ": the path rules log nothing";
    }
  }
}

TEST_F(DetailPaths, NulByteIsNotARelativePath) {
  const std::string relative("a\0/../../x.dxf", 14);
  auto got = resolve_detail_path(root_, relative, false);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), kNotRelativeError);
}

TEST_F(DetailPaths, LinksAndMissingFolders) {
  const auto outside = stdfs::canonical(dir_.path()) / "outside";
  write_file(outside / "x.dxf", "outside");
  write_file(root_ / "real.dxf", "inside");
  stdfs::create_directory_symlink(outside, root_ / "jump");
  stdfs::create_symlink(outside / "x.dxf", root_ / "out.dxf");
  stdfs::create_symlink(root_ / "real.dxf", root_ / "alias.dxf");
  stdfs::create_directory_symlink(root_ / "sub", root_ / "subalias");
  write_file(outside / "manifest.json", "{}");
  stdfs::create_symlink(outside / "manifest.json", root_ / "manifest.json");

  struct Case {
    const char* relative;
    bool manifest;
    std::string expected;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"jump/x.dxf", false, std::string(kPathLeavesError), false},
      {"jump/new.dxf", false, std::string(kPathLeavesError), false},
      {"out.dxf", false, std::string(kLinkLeavesError), false},
      {"manifest.json", true, std::string(kLinkLeavesError), false},
      {"alias.dxf", false, "alias.dxf", true},  // keeps the link's own name
      {"subalias/new.dxf", false, "sub/new.dxf", true},
      {"missing/a.dxf", false,
       "The folder that holds the source DXF could not be found. It may have been moved, renamed or deleted; locate "
       "the source folder again before saving.",
       false},
  };
  for (const auto& c : cases) {
    auto got = resolve_detail_path(root_, c.relative, c.manifest);
    if (c.ok) {
      ASSERT_TRUE(got) << c.relative << ": " << got.error();
      EXPECT_EQ(*got, root_ / c.expected) << c.relative;
    } else {
      ASSERT_FALSE(got) << c.relative;
      EXPECT_EQ(got.error(), c.expected) << c.relative;
    }
  }
}

TEST_F(DetailPaths, SiblingWithALongerNameIsOutside) {
  const auto sibling = stdfs::canonical(dir_.path()) / "lib2";
  stdfs::create_directories(sibling);
  stdfs::create_directory_symlink(sibling, root_ / "to-sibling");
  auto got = resolve_detail_path(root_, "to-sibling/a.dxf", false);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), kPathLeavesError);
}

TEST_F(DetailPaths, FailedCanonicalOfAnExistingTargetIsAFindFailure) {
  write_file(root_ / "a.dxf", "x");
  fault::Guard guard;
  fault::fail_nth(fault::Op::Canonical, 2, EIO);  // 1: the parent, 2: the target
  WarningCapture warnings;
  auto got = resolve_detail_path(root_, "a.dxf", false);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(),
            "The source DXF could not be opened. Check that the drive or network location is connected, then save "
            "again.");
  ASSERT_EQ(warnings.records().size(), 1u);
  EXPECT_EQ(warnings.records()[0].second.rfind("detail source save: Find Drawing failed: ", 0), 0u);
}

TEST(LimitText, WholeOrOneDecimal) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  const std::vector<Case> cases = {{kMaxLimitBytes, "64 MB"}, {1048576, "1 MB"},  {524288, "0.5 MB"},
                                   {1, "0.0 MB"},             {1572864, "1.5 MB"}, {10 * 1048576 + 1, "10.0 MB"}};
  for (const auto& c : cases) EXPECT_EQ(limit_text(c.bytes), c.text) << c.bytes;
}

TEST(TemporaryName, FormAndLengthLimit) {
  EXPECT_EQ(temporary_name("A-101.dxf", 42, 1234), ".A-101.dxf.42.1234.tmp");
  EXPECT_EQ(temporary_name("a.dxf", 7, -5), ".a.dxf.7.0.tmp") << "a clock before 1970 counts as 0";
  EXPECT_EQ(temporary_name("a\xff.dxf", 1, 2), ".a\xEF\xBF\xBD.dxf.1.2.tmp") << "bytes that are not UTF-8";

  // 84 three-byte characters (252 bytes) plus ".dxf": the copy must be cut between characters.
  std::string name;
  for (int i = 0; i < 84; ++i) name += "\xE2\x82\xAC";
  name += ".dxf";
  for (std::int64_t time : {std::int64_t{0}, std::int64_t{1765000000000000000}}) {
    const auto temp = temporary_name(name, 4194304, time);
    EXPECT_LE(temp.size(), 255u);
    EXPECT_TRUE(files::is_valid_utf8(temp)) << temp;
    EXPECT_EQ(temp.front(), '.');
    const std::string tail = ".4194304." + std::to_string(time) + ".tmp";
    ASSERT_GT(temp.size(), tail.size());
    EXPECT_EQ(temp.substr(temp.size() - tail.size()), tail);
    EXPECT_GE(temp.size(), 253u) << "no more than one character is dropped beyond the limit";
  }
}

}  // namespace
}  // namespace pv::detail_files
