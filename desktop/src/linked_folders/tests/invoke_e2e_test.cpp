// End to end through the built plovencade-invoke: the real start-up hook, dispatcher,
// file-system scope and commands, in a home folder of the test's own.
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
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

class Invoke : public testing::Test {
 protected:
  void SetUp() override {
    home_ = pv::test_support::make_home(stdfs::canonical(dir_.path()) / "home");
  }

  stdfs::path app_local_data() const { return home_ / ".local" / "share" / "com.plovencade.desktop"; }
  stdfs::path list_file() const { return app_local_data() / "linked-detail-folders.json"; }

  Session run(const std::vector<json>& requests, const std::vector<std::string>& program_args = {}) {
    return pv::test_support::run_invoke(
        {.program = PV_INVOKE_PATH, .home = home_, .requests = requests, .program_args = program_args});
  }

  static json call(const std::string& id, const std::string& command, json args = json::object()) {
    return pv::test_support::invoke_call(id, command, std::move(args));
  }

  static json save_args(const stdfs::path& root) {
    return json{{"rootPath", root.string()}, {"relativePath", "A-1.dxf"}, {"contents", "0\nEOF\n"},
                {"expectedManifest", "{}"},   {"manifest", "{\"a\":1}"},  {"maxFileBytes", 1000},
                {"maxManifestBytes", 1000}};
  }

  TempDir dir_;
  stdfs::path home_;
};

TEST_F(Invoke, CommandLineProjectFileIsHandedOutOnce) {
  const auto projects = home_ / "projects";
  stdfs::create_directories(projects / "old.pvd");
  write_file(projects / "notes.txt", "x");
  write_file(projects / "b.PVD", "x");
  write_file(projects / "c.pvd", "x");
  auto result = run({call("1", "get_cli_file_arg"), call("2", "get_cli_file_arg")},
                    {(projects / "a.pvd").string(), (projects / "old.pvd").string(), (projects / "notes.txt").string(),
                     (projects / "." / "b.PVD").string(), (projects / "c.pvd").string()});
  ASSERT_EQ(result.answers.size(), 2u) << result.out;
  EXPECT_EQ(result.answers["1"].value("ok", json()), (projects / "b.PVD").string());
  EXPECT_TRUE(result.answers["2"].contains("ok"));
  EXPECT_TRUE(result.answers["2"]["ok"].is_null());
  EXPECT_FALSE(exists_nofollow(list_file())) << "the kept-folder list is never written at start";

  result = run({call("1", "get_cli_file_arg")});
  ASSERT_TRUE(result.answers["1"].contains("ok")) << result.out;
  EXPECT_TRUE(result.answers["1"]["ok"].is_null());

  // Nothing taken: every argument says why, once, and the log has one warning line for each.
  const auto log = app_local_data() / "logs" / "plovencade.log";
  stdfs::remove(log);
  result = run({call("1", "get_cli_file_arg"), call("2", "get_cli_file_problem"), call("3", "get_cli_file_problem")},
               {(projects / "notes.txt").string(), (projects / "old.pvd").string(), (projects / "a.pvd").string()});
  ASSERT_EQ(result.answers.size(), 3u) << result.out;
  EXPECT_TRUE(result.answers["1"]["ok"].is_null());
  EXPECT_EQ(result.answers["2"].value("ok", json()),
            (json{{{"path", (projects / "notes.txt").string()}, {"reason", "notProject"}, {"detail", ""}},
                  {{"path", (projects / "old.pvd").string()}, {"reason", "folder"}, {"detail", ""}},
                  {{"path", (projects / "a.pvd").string()}, {"reason", "missing"}, {"detail", ""}}}));
  EXPECT_TRUE(result.answers["3"]["ok"].is_null());
  std::string lines;
  std::istringstream logged(read_file(log));
  for (std::string line; std::getline(logged, line);)
    if (line.find("passed on the command line") != std::string::npos) lines += line.substr(line.find("[app_lib]")) + "\n";
  const std::string said = "[app_lib][WARN] could not open ";
  EXPECT_EQ(lines, said + (projects / "notes.txt").string() + ", passed on the command line: it is not a .pvd project file\n" +
                       said + (projects / "old.pvd").string() + ", passed on the command line: it is a folder\n" + said +
                       (projects / "a.pvd").string() + ", passed on the command line: it does not exist\n");
}

TEST_F(Invoke, KeptFoldersAreGrantedAgainAtStart) {
  const auto kept = home_ / "libraries" / "kept";
  const auto other = home_ / "libraries" / "other";
  for (const auto& f : {kept, other}) {
    stdfs::create_directories(f);
    write_file(f / "manifest.json", "{}");
  }
  stdfs::create_directories(app_local_data());
  const std::string listed = "[\n  \"" + (home_ / "gone").string() + "\",\n  \"" + kept.string() + "\"\n]";
  write_file(list_file(), listed);

  auto result = run({call("save-kept", "save_detail_source", save_args(kept)),
                     call("save-other", "save_detail_source", save_args(other)),
                     call("query", "detail_folders_kept_linked",
                          {{"rootPaths", {kept.string(), other.string(), (home_ / "gone").string()}}}),
                     call("keep-other", "keep_detail_folder_linked", {{"rootPath", other.string()}}),
                     call("keep-docs", "keep_detail_folder_linked", {{"rootPath", (home_ / "Documents").string()}})});
  ASSERT_EQ(result.answers.size(), 5u) << result.out;
  EXPECT_TRUE(result.answers["save-kept"].contains("ok")) << result.answers["save-kept"];
  EXPECT_EQ(read_file(kept / "A-1.dxf"), "0\nEOF\n");
  EXPECT_EQ(read_file(kept / "manifest.json"), "{\"a\":1}");
  EXPECT_EQ(result.answers["save-other"].value("error", json()),
            "Locate the source folder again to grant access for this session.");
  EXPECT_FALSE(exists_nofollow(other / ".plovencade-detail-save.lock"));
  EXPECT_EQ(result.answers["query"].value("ok", json()), json({true, false, true}));
  EXPECT_EQ(result.answers["keep-other"].value("error", json()),
            "Choose the folder again first. Only a folder you chose in this session can be kept linked.");
  EXPECT_EQ(result.answers["keep-docs"].value("ok", json()), json(false));
  EXPECT_EQ(read_file(list_file()), listed) << "a listed folder that is gone stays listed";
}

// Kept folders that became links (to the home folder, to a folder inside it) or that
// name the home folder are not granted at start: a save into them is refused and
// nothing there is read or written; the list keeps them.
TEST_F(Invoke, KeptFoldersThatBecameLinksOrTheHomeFolderAreNotGranted) {
  const auto share = home_ / "share";
  const auto ssh_link = home_ / "keys";
  stdfs::create_directories(home_ / ".ssh");
  write_file(home_ / ".ssh" / "manifest.json", "{}");
  write_file(home_ / "manifest.json", "{}");
  stdfs::create_directories(app_local_data());
  const std::string listed = "[\n  \"" + share.string() + "\",\n  \"" + ssh_link.string() + "\",\n  \"" +
                             home_.string() + "\"\n]";
  write_file(list_file(), listed);
  stdfs::create_directory_symlink(home_, share);
  stdfs::create_directory_symlink(home_ / ".ssh", ssh_link);

  auto result = run({call("share", "save_detail_source", save_args(share)),
                     call("keys", "save_detail_source", save_args(ssh_link)),
                     call("home", "save_detail_source", save_args(home_)),
                     call("read", "plugin:fs|read_text_file", {{"path", (home_ / ".ssh" / "manifest.json").string()}})});
  ASSERT_EQ(result.answers.size(), 4u) << result.out;
  for (const char* id : {"share", "keys", "home"}) {
    EXPECT_EQ(result.answers[id].value("error", json()),
              "Locate the source folder again to grant access for this session.")
        << id;
  }
  EXPECT_TRUE(result.answers["read"].contains("error")) << result.answers["read"];
  EXPECT_EQ(read_file(home_ / "manifest.json"), "{}");
  EXPECT_EQ(read_file(home_ / ".ssh" / "manifest.json"), "{}");
  EXPECT_FALSE(exists_nofollow(home_ / "A-1.dxf"));
  EXPECT_FALSE(exists_nofollow(home_ / ".ssh" / "A-1.dxf"));
  EXPECT_EQ(read_file(list_file()), listed) << "refused folders stay listed";
}

// A FIFO, a link or an empty folder at a project's temporary names: the save and the
// backup go through, and the commands after them are answered.
TEST_F(Invoke, ThingsPlantedAtTheTemporaryNamesNeverBlockASave) {
  const auto docs = home_ / "Documents";
  write_file(docs / "Plan.pvd", "old");
  write_file(home_ / "victim", "precious");
  ASSERT_EQ(::mkfifo((docs / "Plan.pvd.savetmp").c_str(), 0600), 0);
  stdfs::create_directory(docs / "Plan (Backup 1).pvd.savetmp");
  stdfs::create_symlink(home_ / "victim", docs / "Other.pvd.savetmp");
  ASSERT_EQ(::mkfifo((docs / "pipe.txt").c_str(), 0600), 0);
  const auto save = [&](const char* name) {
    return json{{"path", (docs / name).string()}, {"contents", "new"}};
  };
  auto result = run({call("save", "save_project_atomic", save("Plan.pvd")),
                     call("backup", "backup_project_file", {{"path", (docs / "Plan.pvd").string()}, {"copies", 2}}),
                     call("other", "save_project_atomic", save("Other.pvd")),
                     call("pipe", "plugin:fs|write_text_file",
                          {{"path", (docs / "pipe.txt").string()}, {"data", "x"}, {"append", true}}),
                     call("after", "save_project_atomic", save("Plan.pvd"))});
  ASSERT_EQ(result.answers.size(), 5u) << result.out;
  for (const char* id : {"save", "other", "after"}) EXPECT_TRUE(result.answers[id].contains("ok")) << id;
  EXPECT_EQ(result.answers["backup"].value("ok", json()), json({{"created", true}}));
  EXPECT_TRUE(result.answers["pipe"].contains("error")) << result.answers["pipe"];
  EXPECT_EQ(read_file(docs / "Plan.pvd"), "new");
  EXPECT_EQ(read_file(docs / "Plan (Backup 1).pvd"), "new");
  EXPECT_EQ(read_file(docs / "Other.pvd"), "new");
  EXPECT_EQ(read_file(home_ / "victim"), "precious");
}

TEST_F(Invoke, ForgetAndArgumentErrors) {
  const auto kept = home_ / "kept";
  stdfs::create_directories(kept);
  stdfs::create_directories(app_local_data());
  write_file(list_file(), "[\n  \"" + kept.string() + "\"\n]");
  auto result = run({call("forget", "forget_linked_detail_folder", {{"rootPath", kept.string()}}),
                     call("query", "detail_folders_kept_linked", {{"rootPaths", {kept.string()}}}),
                     call("bad", "keep_detail_folder_linked", {{"rootPath", 5}}),
                     call("nul", "save_detail_source", [&] {
                       auto args = save_args(kept);
                       args["relativePath"] = std::string("a\0/../../x.dxf", 14);
                       return args;
                     }())});
  ASSERT_EQ(result.answers.size(), 4u) << result.out;
  EXPECT_EQ(result.answers["nul"].value("error", json()),
            "The drawing path is not a relative path inside the selected folder.");
  EXPECT_TRUE(result.answers["forget"].contains("ok"));
  EXPECT_EQ(result.answers["query"].value("ok", json()), json({false}));
  EXPECT_TRUE(result.answers["bad"].contains("error"));
  EXPECT_EQ(read_file(list_file()), "[]");
}

// Three programs, each taking a copy and saving the project four times at once, as the
// page does: every answer is a success, and the project and its copies are whole texts.
TEST_F(Invoke, ThreeProgramsSavingOneProject) {
  const auto docs = home_ / "Documents";
  const auto project = docs / "Plan.pvd";
  const auto text = [](int program, int save) {
    std::string t = "program " + std::to_string(program) + " save " + std::to_string(save) + "\n";
    t.resize(64 << 10, static_cast<char>('a' + program * 4 + save));
    return t;
  };
  std::set<std::string> texts = {text(0, 0)};
  write_file(project, text(0, 0));
  std::vector<std::vector<json>> requests(3);
  for (int p = 1; p <= 3; ++p) {
    for (int i = 0; i < 4; ++i) {
      texts.insert(text(p, i));
      const std::string n = std::to_string(i);
      requests[static_cast<std::size_t>(p - 1)].push_back(
          call("copy" + n, "backup_project_file", {{"path", project.string()}, {"copies", 5}}));
      requests[static_cast<std::size_t>(p - 1)].push_back(
          call("save" + n, "save_project_atomic", {{"path", project.string()}, {"contents", text(p, i)}}));
    }
  }
  std::vector<Session> sessions(3);
  std::vector<std::thread> programs;
  for (std::size_t p = 0; p < 3; ++p) programs.emplace_back([&, p] { sessions[p] = run(requests[p]); });
  for (auto& t : programs) t.join();
  for (std::size_t p = 0; p < 3; ++p) {
    ASSERT_EQ(sessions[p].answers.size(), 8u) << sessions[p].out;
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i);
      // A copy that another program has just taken of the same text is already kept.
      const json copied = sessions[p].answers["copy" + n].value("ok", json());
      EXPECT_TRUE(copied == json({{"created", true}}) || copied == json({{"created", false}, {"alreadyKept", true}}))
          << p << " " << i << ": " << copied;
      EXPECT_TRUE(sessions[p].answers["save" + n].contains("ok")) << sessions[p].answers["save" + n];
    }
  }
  EXPECT_TRUE(texts.contains(read_file(project)));
  for (const auto& entry : stdfs::directory_iterator(docs)) {
    const auto name = entry.path().filename().string();
    EXPECT_EQ(name.find(".savetmp"), std::string::npos) << name;
    EXPECT_TRUE(texts.contains(read_file(entry.path()))) << name;
  }
}

}  // namespace
