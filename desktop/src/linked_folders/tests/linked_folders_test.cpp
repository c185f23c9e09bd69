#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include <gtest/gtest.h>

#include "helpers.hpp"
#include "pv/files/replace.hpp"
#include "pv/linked_folders/linked_folders.hpp"

namespace pv::linked_folders {
namespace {

using project_files::test::exists_nofollow;
using project_files::test::Home;
using project_files::test::listing;
using project_files::test::Pipe;
using project_files::test::read_file;
using project_files::test::TempDir;
using project_files::test::WarningCapture;
using project_files::test::write_file;
namespace fault = files::fault;

template <class R>
std::string error_text(const R& r) {
  return r.ok() ? std::string() : r.error();
}

TEST(DisplayPath, TextOfThePath) {
  struct Case {
    const char* name;
    std::string path;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"plain", "/home/a/lib", "/home/a/lib"},
      {"non-ASCII", "/home/a/Bibliothe\xCC\x81que", "/home/a/Bibliothe\xCC\x81que"},
      {"bytes that are not UTF-8", "/home/a/l\xFFib", "/home/a/l\xEF\xBF\xBDib"},
      // Backslash prefixes are ordinary names on this system and stay as they are.
      {"verbatim-looking name", "\\\\?\\C:\\Users\\a\\lib", "\\\\?\\C:\\Users\\a\\lib"},
      {"verbatim-UNC-looking name", "\\\\?\\UNC\\srv\\share", "\\\\?\\UNC\\srv\\share"},
  };
  for (const auto& c : cases) EXPECT_EQ(display_path(c.path), c.shown) << c.name;
}

TEST(ListFile, PlaceInTheApplicationsLocalDataFolder) {
  project_files::KnownFolders folders;
  EXPECT_EQ(linked_folders_file(folders), std::nullopt);
  folders.app_local_data = "/data/com.plovencade.desktop";
  EXPECT_EQ(linked_folders_file(folders), stdfs::path("/data/com.plovencade.desktop/linked-detail-folders.json"));
}

TEST(ListFile, TextIsPrettyPrintedWithoutAFinalLineFeed) {
  struct Case {
    const char* name;
    KeptFolderList list;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "[]"},
      {"one", {"/a"}, "[\n  \"/a\"\n]"},
      {"two", {"/home/a/lib", "/mnt/b"}, "[\n  \"/home/a/lib\",\n  \"/mnt/b\"\n]"},
      {"escapes", {"/q\"b\\s", std::string("/c\x01\x1f\n\t", 6), "/\xC3\xA9t\xC3\xA9"},
       "[\n  \"/q\\\"b\\\\s\",\n  \"/c\\u0001\\u001f\\n\\t\",\n  \"/\xC3\xA9t\xC3\xA9\"\n]"},
  };
  for (const auto& c : cases) EXPECT_EQ(linked_folders_text(c.list), c.text) << c.name;
}

TEST(ListFile, Reading) {
  TempDir dir;
  const auto file = dir / "list.json";
  std::string many = "[";
  for (int i = 0; i < 70; ++i) many += (i ? ",\"/f" : "\"/f") + std::to_string(i) + "\"";
  many += "]";
  KeptFolderList first64;
  for (int i = 0; i < 64; ++i) first64.push_back("/f" + std::to_string(i));

  struct Case {
    const char* name;
    std::optional<std::string> text;  // none: no file
    KeptFolderList list;
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, {}},
      {"empty file", "", {}},
      {"one string and one number", "[\"/a\", 1]", {}},
      {"empty string dropped", "[\"\", \"/a\"]", {"/a"}},
      {"white space around", " \t\r\n[\"/a\",\"/b\"]\n\r\t ", {"/a", "/b"}},
      {"duplicates kept", "[\"/a\",\"/a\"]", {"/a", "/a"}},
      {"first 64 of the others", many, first64},
      {"object", "{\"a\":\"/a\"}", {}},
      {"string", "\"/a\"", {}},
      {"something after the array", "[\"/a\"] x", {}},
      {"a NUL byte after the array", std::string("[\"/a\"]\0", 7), {}},
      {"a NUL byte and more after it", std::string("[\"/a\"]\0[\"/b\"] x", 15), {}},
      {"a NUL byte before the array", std::string("\0[\"/a\"]", 7), {}},
      {"a form feed after the array", "[\"/a\"]\f", {}},
      {"a vertical tab before the array", "\v[\"/a\"]", {}},
      {"a no-break space after the array", "[\"/a\"]\xC2\xA0", {}},
      {"two arrays", "[\"/a\"][\"/b\"]", {}},
      {"not UTF-8", "[\"/caf\xe9\"]", {}},
      {"byte-order mark", "\xEF\xBB\xBF[\"/a\"]", {}},
      {"comment", "[\"/a\"] // kept", {}},
      {"lone surrogate escape", "[\"/\\ud800\"]", {}},
      {"escaped text", "[\"/q\\\"b\\\\s\\u00e9\"]", {"/q\"b\\s\xC3\xA9"}},
  };
  for (const auto& c : cases) {
    stdfs::remove(file);
    if (c.text) write_file(file, *c.text);
    EXPECT_EQ(load_linked_folders(file), c.list) << c.name;
  }
  stdfs::remove(file);
  stdfs::create_directory(file);
  EXPECT_TRUE(load_linked_folders(file).empty()) << "a folder at the name";
}

TEST(ListFile, WritingCreatesTheFolderAndReplacesTheFileWhole) {
  TempDir dir;
  const auto file = dir / "a" / "b" / "list.json";
  ASSERT_TRUE(write_linked_folders(file, {"/x", "/y"}));
  EXPECT_EQ(read_file(file), "[\n  \"/x\",\n  \"/y\"\n]");
  EXPECT_EQ(load_linked_folders(file), (KeptFolderList{"/x", "/y"}));
  ASSERT_TRUE(write_linked_folders(file, {}));
  EXPECT_EQ(read_file(file), "[]");
  EXPECT_EQ(listing(dir / "a" / "b"), std::vector<std::string>{"list.json"});
}

// Whatever sits at the name the list's write would take first is passed over, never
// opened or removed, and the list is written under the next name.
TEST(ListFile, WhateverSitsAtTheTemporaryNameIsPassedOver) {
  constexpr std::int64_t kNow = 1'765'432'109'876'543'210LL;
  const auto cases = pv::project_files::test::planted_at_temporary_name();
  for (const auto& c : cases) {
    TempDir dir;
    const auto victim = dir / "victim";
    write_file(victim, "precious");
    const auto file = dir / "list.json";
    const auto first = dir / files::temp_name({"", ".tmp"}, "list.json", ::getpid(), kNow);
    c.plant(first, victim);
    fault::fix_clock(kNow);
    auto written = write_linked_folders(file, {"/x"});
    fault::fix_clock(std::nullopt);
    ASSERT_TRUE(written) << c.name << ": " << written.error();
    EXPECT_EQ(read_file(victim), "precious") << c.name;
    EXPECT_EQ(read_file(file), "[\n  \"/x\"\n]") << c.name;
    EXPECT_TRUE(exists_nofollow(first)) << c.name;
    EXPECT_EQ(listing(dir.path()).size(), 3u) << c.name << ": the list, the victim and what was planted";
  }
}

TEST(ListFile, FailedWriteKeepsTheOldListAndAnswersTheChoiceSentence) {
  TempDir dir;
  const auto file = dir / "list.json";
  ASSERT_TRUE(write_linked_folders(file, {"/old"}));
  for (auto op : {fault::Op::Open, fault::Op::Write, fault::Op::Sync, fault::Op::Rename}) {
    fault::Guard guard;
    fault::fail_nth(op, 1, ENOSPC);
    auto written = write_linked_folders(file, {"/old", "/new"});
    ASSERT_FALSE(written) << static_cast<int>(op);
    EXPECT_EQ(written.error(), kChoiceNotSavedError);
    EXPECT_EQ(read_file(file), "[\n  \"/old\"\n]") << "a failure never empties the list";
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"list.json"}) << "no temporary file stays";
  }
  write_file(dir / "blocker", "");
  auto written = write_linked_folders(dir / "blocker" / "list.json", {"/a"});
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), kChoiceNotSavedError);
}

class KeptFolders : public testing::Test {
 protected:
  void SetUp() override {
    picked_ = stdfs::canonical(home_.outside) / "lib";
    stdfs::create_directories(picked_);
    home_.granted.push_back(picked_);
  }
  stdfs::path list_file() const { return home_.app_data / std::string(kListFileName); }
  project_files::FileCommandContext context() const { return home_.context(); }

  Home home_;
  stdfs::path picked_;
};

TEST_F(KeptFolders, KeepAPickedFolderOnce) {
  auto kept = keep_detail_folder_linked(picked_.string(), context());
  ASSERT_TRUE(kept) << kept.error();
  EXPECT_TRUE(*kept);
  EXPECT_EQ(load_linked_folders(list_file()), KeptFolderList{picked_.string()});

  // Again, in another spelling of the same folder: listed already, nothing written.
  fault::Guard guard;
  kept = keep_detail_folder_linked((picked_ / ".." / "lib" / ".").string(), context());
  ASSERT_TRUE(kept);
  EXPECT_TRUE(*kept);
  EXPECT_EQ(fault::calls(fault::Op::Rename), 0u);
  EXPECT_EQ(load_linked_folders(list_file()), KeptFolderList{picked_.string()});
}

TEST_F(KeptFolders, FoldersUnderTheSaveRootsAreNeverRecorded) {
  const auto inside = stdfs::canonical(home_.documents) / "details";
  stdfs::create_directories(inside);
  for (const auto& folder : {inside, stdfs::canonical(home_.documents), stdfs::canonical(home_.program_data)}) {
    auto kept = keep_detail_folder_linked(folder.string(), context());
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_FALSE(*kept) << folder;
  }
  EXPECT_FALSE(exists_nofollow(list_file())) << "the list file is not even created";
  EXPECT_FALSE(exists_nofollow(home_.app_data));
}

TEST_F(KeptFolders, KeepRefusals) {
  const auto not_picked = stdfs::canonical(home_.outside) / "other";
  stdfs::create_directories(not_picked);
  write_file(picked_ / "file.dxf", "x");
  const std::string missing = (home_.outside / "gone").string();
  const std::string with_nul = picked_.string() + std::string("\0x", 2);
  struct Case {
    const char* name;
    std::string root;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"not picked in this session", not_picked.string(), std::string(kNotChosenError)},
      {"missing", missing, missing + " could not be found. It may have been moved, renamed or deleted."},
      {"NUL byte", with_nul, with_nul + " could not be found. It may have been moved, renamed or deleted."},
      {"a file", (picked_ / "file.dxf").string(), (picked_ / "file.dxf").string() + " is not a folder."},
      {"named as passed", "relative/../nowhere",
       "relative/../nowhere could not be found. It may have been moved, renamed or deleted."},
  };
  for (const auto& c : cases) {
    auto kept = keep_detail_folder_linked(c.root, context());
    ASSERT_FALSE(kept) << c.name;
    EXPECT_EQ(kept.error(), c.answer) << c.name;
  }
  EXPECT_FALSE(exists_nofollow(list_file()));

  project_files::FileCommandContext no_folder{context().scope_allows, [] { return project_files::KnownFolders{}; }};
  auto kept = keep_detail_folder_linked(picked_.string(), no_folder);
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), kChoiceNotSavedError);
  auto forgotten = forget_linked_detail_folder(picked_.string(), no_folder);
  ASSERT_FALSE(forgotten);
  EXPECT_EQ(forgotten.error(), kChoiceNotSavedError);
  EXPECT_EQ(detail_folders_kept_linked({picked_.string(), "/x"}, no_folder).value(), (std::vector<bool>{false, false}));
}

TEST_F(KeptFolders, SixtyFourAtMost) {
  KeptFolderList full;
  for (int i = 0; i < 63; ++i) full.push_back("/kept/" + std::to_string(i));
  full.push_back(picked_.string());
  ASSERT_TRUE(write_linked_folders(list_file(), full));
  const auto another = stdfs::canonical(home_.outside) / "another";
  stdfs::create_directories(another);
  home_.granted.push_back(another);

  auto kept = keep_detail_folder_linked(another.string(), context());
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), kTooManyError);
  kept = keep_detail_folder_linked(picked_.string(), context());
  ASSERT_TRUE(kept);
  EXPECT_TRUE(*kept) << "one of the 64 kept again";
  EXPECT_EQ(load_linked_folders(list_file()), full);
}

TEST_F(KeptFolders, FailedWriteIsNotAnsweredTrue) {
  fault::Guard guard;
  fault::fail_nth(fault::Op::MakeDir, 1, EACCES);
  auto kept = keep_detail_folder_linked(picked_.string(), context());
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), kChoiceNotSavedError);
}

TEST_F(KeptFolders, MalformedListIsReplacedByTheNextKeep) {
  stdfs::create_directories(home_.app_data);
  write_file(list_file(), "[\"/a\", 3]");
  EXPECT_EQ(detail_folders_kept_linked({"/a"}, context()).value(), std::vector<bool>{false});
  ASSERT_TRUE(keep_detail_folder_linked(picked_.string(), context()));
  EXPECT_EQ(read_file(list_file()), "[\n  \"" + picked_.string() + "\"\n]");

  // Followed by a NUL byte and more, a list is malformed too: its entries are not
  // written back as if it had been read.
  write_file(list_file(), "[\"/a\"]" + std::string(1, '\0') + "[\"/b\"]");
  EXPECT_EQ(detail_folders_kept_linked({"/a", "/b"}, context()).value(), (std::vector<bool>{false, false}));
  ASSERT_TRUE(forget_linked_detail_folder("/a", context()));
  EXPECT_EQ(read_file(list_file()), "[\"/a\"]" + std::string(1, '\0') + "[\"/b\"]") << "nothing to forget: not written";
  ASSERT_TRUE(keep_detail_folder_linked(picked_.string(), context()));
  EXPECT_EQ(read_file(list_file()), "[\n  \"" + picked_.string() + "\"\n]");
}

TEST_F(KeptFolders, ForgetByPathOrDisplayPath) {
  const auto gone = stdfs::canonical(home_.outside) / "gone";
  ASSERT_TRUE(write_linked_folders(list_file(), {gone.string(), picked_.string(), gone.string()}));

  // A deleted folder is still forgotten by the path that was stored.
  ASSERT_TRUE(forget_linked_detail_folder(gone.string(), context()));
  EXPECT_EQ(load_linked_folders(list_file()), KeptFolderList{picked_.string()});

  // An existing folder, named another way: its canonical display path matches.
  ASSERT_TRUE(forget_linked_detail_folder((picked_ / "." ).string() + "/", context()));
  EXPECT_TRUE(load_linked_folders(list_file()).empty());
  EXPECT_EQ(read_file(list_file()), "[]");

  // Nothing to remove: the file is not written.
  stdfs::remove(list_file());
  ASSERT_TRUE(forget_linked_detail_folder(picked_.string(), context()));
  EXPECT_FALSE(exists_nofollow(list_file()));
}

TEST_F(KeptFolders, QueryAnswersInOrder) {
  const auto link = home_.outside / "lib-link";
  stdfs::create_directory_symlink(picked_, link);
  const auto gone = stdfs::canonical(home_.outside) / "gone";
  ASSERT_TRUE(write_linked_folders(list_file(), {picked_.string(), gone.string()}));
  const std::vector<std::string> asked = {picked_.string(), link.string(), (picked_ / "..").string(), gone.string(),
                                          "/nowhere", ""};
  EXPECT_EQ(detail_folders_kept_linked(asked, context()).value(),
            (std::vector<bool>{true, true, false, true, false, false}));
  EXPECT_TRUE(detail_folders_kept_linked({}, context()).value().empty());
  stdfs::remove(list_file());
  EXPECT_EQ(detail_folders_kept_linked({picked_.string()}, context()).value(), std::vector<bool>{false});
}

// A list that is there but cannot be read is not a list that keeps nothing: the query
// answers why, in the reading sentence (or the shortage, or the bound), and logs it.
TEST_F(KeptFolders, TheQueryOfAListThatCannotBeReadIsAnError) {
  ASSERT_TRUE(write_linked_folders(list_file(), {picked_.string()}));
  const std::string before = read_file(list_file());
  struct Case {
    const char* name;
    fault::Op op;
    int error_code;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"read fails", fault::Op::Read, EIO, std::string(kListNotReadError)},
      {"open refused", fault::Op::Open, EACCES, std::string(kListNotReadError)},
      {"no descriptor", fault::Op::Open, EMFILE,
       "linked-detail-folders.json could not be read: Too many open files (os error 24). Close some other windows or "
       "programs and try again."},
      {"no memory", fault::Op::Read, ENOMEM,
       "linked-detail-folders.json could not be read: Cannot allocate memory (os error 12). Close some other windows "
       "or programs and try again."},
  };
  for (const auto& c : cases) {
    WarningCapture warnings;
    fault::Guard guard;
    fault::fail_nth(c.op, 1, c.error_code);
    auto answer = detail_folders_kept_linked({picked_.string()}, context());
    fault::reset();
    ASSERT_FALSE(answer) << c.name;
    EXPECT_EQ(answer.error(), c.answer) << c.name;
    EXPECT_EQ(warnings.records().size(), 1u) << c.name;
    EXPECT_EQ(read_file(list_file()), before) << c.name;
  }
  stdfs::remove(list_file());
  stdfs::create_directory(list_file());
  EXPECT_EQ(error_text(detail_folders_kept_linked({picked_.string()}, context())), kListNotReadError)
      << "a folder at the list's name";
  stdfs::remove(list_file());
  write_file(list_file(), "[\"/kept\"]" + std::string(kMaxListFileBytes, ' '));
  EXPECT_EQ(error_text(detail_folders_kept_linked({"/kept"}, context())),
            "linked-detail-folders.json is larger than 2 MiB; Plovencade cannot read the folders kept linked.");
}

TEST_F(KeptFolders, RegrantAtStart) {
  const auto second = stdfs::canonical(home_.outside) / "second";
  const auto gone = stdfs::canonical(home_.outside) / "gone";
  const auto now_a_file = stdfs::canonical(home_.outside) / "file";
  stdfs::create_directories(second);
  write_file(now_a_file, "x");
  ASSERT_TRUE(write_linked_folders(list_file(), {second.string(), gone.string(), now_a_file.string(),
                                                 (home_.outside / "second-link").string(), picked_.string()}));
  stdfs::create_directory_symlink(second, home_.outside / "second-link");
  const std::string before = read_file(list_file());

  std::vector<stdfs::path> granted;
  WarningCapture warnings;
  regrant_kept_folders(home_.folders(), [&](const stdfs::path& folder) -> pv::value::Result<void> {
    granted.push_back(folder);
    if (folder == picked_) return pv::value::Error{"scope refused"};
    return {};
  });
  EXPECT_EQ(granted, (std::vector<stdfs::path>{second, picked_}))
      << "in list order; missing folders, files and links skipped";
  auto records = warnings.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].first, "app_lib::linked_folders");
  EXPECT_EQ(records[0].second, "a kept detail library folder is not granted again (" +
                                   (home_.outside / "second-link").string() + "): it is a symbolic link now");
  EXPECT_EQ(records[1].first, "app_lib::linked_folders");
  EXPECT_EQ(records[1].second, "could not grant a kept detail library folder again (" + picked_.string() +
                                   "): scope refused");
  EXPECT_EQ(read_file(list_file()), before) << "the list is never written at start";
}

// A kept folder that has become a link (to the home folder, to `/`, to a folder inside
// the home folder), or a folder on its way that has, or an entry naming the home folder
// or one above it: none is granted, each is logged and stays listed for when the link
// is gone.
TEST_F(KeptFolders, RegrantRefusesLinksAndTheHomeFolder) {
  const auto out = stdfs::canonical(home_.outside);
  const auto home = stdfs::canonical(home_.dir.path()) / "user";
  const auto share = out / "share";
  stdfs::create_directories(home / ".ssh");
  write_file(home / ".ssh/id_rsa", "key");
  stdfs::create_directories(share / "lib");
  const auto mount = out / "mnt";
  stdfs::create_directories(mount / "lib");
  struct Entry {
    stdfs::path path;
    std::string_view why;  // empty: granted
  };
  const std::vector<Entry> entries = {
      {out / "to-home", kLinkNowText},
      {out / "to-root", kLinkNowText},
      {out / "to-ssh", kLinkNowText},
      {out / "remounted" / "lib", kLinkNowText},
      {home, kHomeFolderText},
      {home.parent_path(), kHomeFolderText},
      {"/", kHomeFolderText},
      {mount / "lib", ""},
  };
  KeptFolderList list;
  for (const auto& e : entries) list.push_back(e.path.string());
  ASSERT_TRUE(write_linked_folders(list_file(), list));
  // Each was a real folder when it was kept; now it is a link.
  stdfs::create_directory_symlink(home, out / "to-home");
  stdfs::create_directory_symlink("/", out / "to-root");
  stdfs::create_directory_symlink(home / ".ssh", out / "to-ssh");
  stdfs::create_directory_symlink(share, out / "remounted");
  const std::string before = read_file(list_file());

  auto folders = home_.folders();
  folders.home = home;
  std::vector<stdfs::path> granted;
  WarningCapture warnings;
  regrant_kept_folders(folders, [&](const stdfs::path& folder) -> pv::value::Result<void> {
    granted.push_back(folder);
    return {};
  });
  EXPECT_EQ(granted, std::vector<stdfs::path>{mount / "lib"});
  auto records = warnings.records();
  std::vector<std::string> expected;
  for (const auto& e : entries) {
    if (!e.why.empty()) {
      expected.push_back("a kept detail library folder is not granted again (" + e.path.string() + "): " +
                         std::string(e.why));
    }
  }
  std::vector<std::string> got;
  for (const auto& r : records) got.push_back(r.second);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(read_file(list_file()), before) << "refused entries stay listed";

  // Once the link is a folder again, it is granted at the next start.
  stdfs::remove(out / "remounted");
  stdfs::create_directories(out / "remounted" / "lib");
  granted.clear();
  regrant_kept_folders(folders, [&](const stdfs::path& folder) -> pv::value::Result<void> {
    granted.push_back(folder);
    return {};
  });
  EXPECT_EQ(granted, (std::vector<stdfs::path>{out / "remounted" / "lib", mount / "lib"}));
}

TEST_F(KeptFolders, RegrantWithAnEmptyOrMalformedListGrantsNothing) {
  int grants = 0;
  auto grant = [&](const stdfs::path&) -> pv::value::Result<void> {
    ++grants;
    return {};
  };
  WarningCapture warnings;
  regrant_kept_folders(home_.folders(), grant);  // no list file
  stdfs::create_directories(home_.app_data);
  for (const char* text : {"", "[]", "[1]", "{", "null"}) {
    write_file(list_file(), text);
    regrant_kept_folders(home_.folders(), grant);
  }
  regrant_kept_folders(project_files::KnownFolders{}, grant);
  EXPECT_EQ(grants, 0);
  EXPECT_TRUE(warnings.records().empty());
}

// A list that cannot be read is an error, never an empty list: forgetting must not answer
// success with the folder still listed, and keeping must not write a list of one.
TEST_F(KeptFolders, AShortageIsAnsweredAsWhatItIs) {
  ASSERT_TRUE(write_linked_folders(list_file(), {"/kept/one", picked_.string()}));
  const std::string before = read_file(list_file());
  struct Case {
    const char* name;
    fault::Op op;
    std::uint64_t nth;
    int code;
  };
  const std::vector<Case> cases = {
      {"no descriptor for the list", fault::Op::Open, 1, EMFILE},
      {"none in the whole system", fault::Op::Open, 1, ENFILE},
      {"no memory to read it", fault::Op::Read, 1, ENOMEM},
      {"no descriptor to resolve the folder", fault::Op::Canonical, 1, EMFILE},
  };
  for (const auto& c : cases) {
    for (const bool keep : {false, true}) {
      fault::Guard guard;
      fault::fail_nth(c.op, c.nth, c.code);
      const auto text = keep ? [&] {
        auto r = keep_detail_folder_linked(picked_.string(), context());
        return r ? std::string("answered ") + (*r ? "true" : "false") : r.error();
      }()
                             : [&] {
        auto r = forget_linked_detail_folder(picked_.string(), context());
        return r ? std::string("answered null") : r.error();
      }();
      const std::string what = std::string(c.name) + (keep ? ", keep" : ", forget");
      EXPECT_NE(text.find(files::system_error_text(c.code)), std::string::npos) << what << ": " << text;
      for (const char* wrong : {"could not be found", "Choose the folder again", "is not a folder"})
        EXPECT_EQ(text.find(wrong), std::string::npos) << what << ": " << text;
      EXPECT_EQ(read_file(list_file()), before) << what;
    }
  }
  // Once the shortage is over, both work.
  ASSERT_TRUE(forget_linked_detail_folder(picked_.string(), context()));
  EXPECT_EQ(load_linked_folders(list_file()), KeptFolderList{"/kept/one"});
}

TEST_F(KeptFolders, AListLargerThanItsBoundIsNotRead) {
  stdfs::create_directories(list_file().parent_path());
  const std::string huge = "[\n  \"/kept\"" + std::string(kMaxListFileBytes, ' ') + "\n]";
  write_file(list_file(), huge);
  auto read = read_linked_folders(list_file());
  ASSERT_FALSE(read);
  EXPECT_TRUE(files::is_too_large(read.error()));
  const std::string too_large =
      "linked-detail-folders.json is larger than 2 MiB; Plovencade cannot read the folders kept linked.";
  auto kept = keep_detail_folder_linked(picked_.string(), context());
  ASSERT_FALSE(kept);
  EXPECT_EQ(kept.error(), too_large);
  auto forgotten = forget_linked_detail_folder("/kept", context());
  ASSERT_FALSE(forgotten);
  EXPECT_EQ(forgotten.error(), too_large);
  EXPECT_EQ(stdfs::file_size(list_file()), huge.size()) << "the list is left as it was";
  // Exactly at the bound, it is read.
  write_file(list_file(), "[\"/kept\"]" + std::string(kMaxListFileBytes - 9, ' '));
  EXPECT_EQ(read_linked_folders(list_file()).value(), KeptFolderList{"/kept"});
}

// A list that cannot be read is an error for the changes, never an empty list that the
// write makes real: keep and forget answer the choice sentence, the list stays as it was
// and why is logged. The lock file is gone afterwards.
TEST_F(KeptFolders, AListThatCannotBeReadIsNeverReplaced) {
  const std::string listed = "[\n  \"/kept/a\",\n  \"" + picked_.string() + "\"\n]";
  struct Case {
    const char* name;
    fault::Op op;
    int error_code;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"read fails", fault::Op::Read, EIO, "Input/output error (os error 5)"},
      {"open refused", fault::Op::Open, EACCES, "Permission denied (os error 13)"},
  };
  for (const auto& c : cases) {
    stdfs::create_directories(home_.app_data);
    write_file(list_file(), listed);
    for (bool keep : {true, false}) {
      WarningCapture warnings;
      fault::Guard guard;
      // The lock file's open comes first, then the list's.
      fault::fail_nth(c.op, c.op == fault::Op::Open ? 2 : 1, c.error_code);
      auto answer = keep ? error_text(keep_detail_folder_linked(picked_.string(), context()))
                         : error_text(forget_linked_detail_folder(picked_.string(), context()));
      EXPECT_EQ(answer, kChoiceNotSavedError) << c.name << (keep ? " keep" : " forget");
      EXPECT_EQ(read_file(list_file()), listed) << c.name;
      EXPECT_EQ(listing(home_.app_data), std::vector<std::string>{std::string(kListFileName)}) << c.name;
      auto records = warnings.records();
      ASSERT_EQ(records.size(), 1u) << c.name;
      EXPECT_EQ(records[0].first, "app_lib::linked_folders");
      EXPECT_EQ(records[0].second, "the list of kept detail library folders (" + list_file().string() +
                                       ") could not be read: " + c.logged)
          << c.name;
    }
  }
  // A folder where the list should be cannot be read either.
  stdfs::remove(list_file());
  stdfs::create_directory(list_file());
  EXPECT_EQ(error_text(keep_detail_folder_linked(picked_.string(), context())), kChoiceNotSavedError);
  EXPECT_TRUE(stdfs::is_directory(list_file()));
}

// Six programs, each forgetting and keeping a folder of its own five times: every keep
// answers true and every folder is in the list at the end.
TEST_F(KeptFolders, SixProgramsKeepingAtOnceLoseNoChoice) {
  constexpr int kPrograms = 6;
  std::vector<stdfs::path> folders;
  for (int i = 0; i < kPrograms; ++i) {
    folders.push_back(stdfs::canonical(home_.outside) / ("lib" + std::to_string(i)));
    stdfs::create_directories(folders.back());
    home_.granted.push_back(folders.back());
  }
  std::vector<pid_t> children;
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  for (int i = 0; i < kPrograms; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      std::string answers;
      for (int round = 0; round < 5; ++round) {
        auto forgotten = forget_linked_detail_folder(folders[static_cast<std::size_t>(i)].string(), context());
        auto kept = keep_detail_folder_linked(folders[static_cast<std::size_t>(i)].string(), context());
        answers += (forgotten ? "" : forgotten.error()) + (kept ? (*kept ? "t" : "f") : kept.error());
      }
      answers += "\n";
      project_files::test::send(report[1], answers);
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(report[1]);
  const std::string answers = project_files::test::receive_all(report[0]);
  ::close(report[0]);
  for (pid_t child : children) ::waitpid(child, nullptr, 0);
  std::string expected;
  for (int i = 0; i < kPrograms; ++i) expected += "ttttt\n";
  EXPECT_EQ(answers, expected);
  auto list = load_linked_folders(list_file());
  std::sort(list.begin(), list.end());
  std::vector<std::string> all;
  for (const auto& f : folders) all.push_back(f.string());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(list, all);
  EXPECT_EQ(listing(home_.app_data), std::vector<std::string>{std::string(kListFileName)}) << "no lock, no temporary";
}

// One program held while it changes the list (its new list written, not yet renamed over
// the old one); another keeps its own folder meanwhile. Its first try finds the lock held;
// it tries again once the first is done, reads the list again, and both folders are kept.
TEST_F(KeptFolders, AChangeWaitsForAHeldOneAndKeepsIt) {
  const auto second = stdfs::canonical(home_.outside) / "second";
  stdfs::create_directories(second);
  home_.granted.push_back(second);
  Pipe held, release, tried, go, report;
  const auto in_child = [&](const stdfs::path& folder, bool hold) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (hold) {
      fault::on_nth(fault::Op::Rename, 1, [&] {
        held.signal();
        (void)release.wait();
      });
    } else {
      // Its second try comes once the first program is done: no timing involved.
      fault::skip_pauses(true);
      fault::on_nth(fault::Op::Lock, 2, [&] {
        tried.signal();
        (void)go.wait();
      });
    }
    auto kept = keep_detail_folder_linked(folder.string(), context());
    report.report(kept ? (*kept ? "t" : "f") : kept.error());
    ::_exit(0);
  };
  const pid_t first = in_child(picked_, true);
  ASSERT_TRUE(held.wait());
  const pid_t other = in_child(second, false);
  ASSERT_TRUE(tried.wait()) << "the other found the lock held";
  release.signal();
  ::waitpid(first, nullptr, 0);
  go.signal();
  ::waitpid(other, nullptr, 0);
  report.close_write();
  EXPECT_EQ(report.receive(), "tt");
  auto list = load_linked_folders(list_file());
  std::sort(list.begin(), list.end());
  auto expected = std::vector<std::string>{picked_.string(), second.string()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list, expected);
}

}  // namespace
}  // namespace pv::linked_folders
