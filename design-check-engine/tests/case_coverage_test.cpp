// Every export of the manifest is proven by at least one worked case, filed beside the source that
// registers it (<check>.cases.jsonl beside <check>.cpp) and naming its source. The case runner
// only runs the lines that exist; this is what notices an export with none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace pv::calc {
namespace {

namespace fs = std::filesystem;

struct CaseLine {
  std::string where;   // file:line, for the message
  fs::path file;       // the case file
  std::string export_name;
  std::string source;  // empty when absent or not a text
};

// The case file that belongs beside a check's source.
fs::path case_file_of(const fs::path& cpp) {
  fs::path p = cpp;
  p.replace_extension(".cases.jsonl");
  return p;
}

// What is wrong with the case lines against the manifest and the registration lines: an export
// with no named case beside its source, a case filed elsewhere, a case naming no source.
std::vector<std::string> coverage_faults(const std::vector<std::string>& manifest,
                                         const std::map<std::string, fs::path>& registered,
                                         const std::vector<CaseLine>& cases) {
  std::vector<std::string> faults;
  std::set<std::string> covered;
  for (const CaseLine& c : cases) {
    const auto reg = registered.find(c.export_name);
    if (reg == registered.end()) {
      faults.push_back(c.where + ": " + c.export_name + " is not registered by any check");
      continue;
    }
    const fs::path home = case_file_of(reg->second);
    if (c.file != home) {
      faults.push_back(c.where + ": the case of " + c.export_name + " belongs in " + home.filename().string() +
                       " beside " + reg->second.filename().string());
      continue;
    }
    if (c.source.find_first_not_of(" \t") == std::string::npos) {
      faults.push_back(c.where + ": the case of " + c.export_name + " names no source");
      continue;
    }
    covered.insert(c.export_name);
  }
  for (const std::string& name : manifest) {
    if (covered.contains(name)) continue;
    const auto reg = registered.find(name);
    faults.push_back(name + ": no case line" +
                     (reg == registered.end() ? std::string(" (and no registration line)")
                                              : " in " + case_file_of(reg->second).filename().string()));
  }
  return faults;
}

std::vector<std::string> read_manifest() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(PV_CALC_MANIFEST_DIR)) {
    if (entry.is_regular_file() && entry.path().extension() == ".tsv") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      names.push_back(line.substr(0, line.find('\t')));
    }
  }
  return names;
}

std::map<std::string, fs::path> read_registrations() {
  static const std::regex reg_line(R"(^[ \t]*PV_CALC_EXPORT\([ \t]*([a-z0-9_]+)[ \t]*,)");
  std::map<std::string, fs::path> registered;
  for (const auto& entry : fs::recursive_directory_iterator(PV_CALC_SOURCE_DIR)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_search(line, m, reg_line)) registered.emplace(m[1].str(), entry.path());
    }
  }
  return registered;
}

std::vector<CaseLine> read_cases(std::vector<std::string>& faults) {
  std::vector<CaseLine> cases;
  for (const auto& entry : fs::recursive_directory_iterator(PV_CALC_SOURCE_DIR)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !name.ends_with(".cases.jsonl")) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::size_t line_no = 0;
    while (std::getline(in, line)) {
      ++line_no;
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      const std::string where =
          fs::relative(entry.path(), PV_CALC_SOURCE_DIR).string() + ":" + std::to_string(line_no);
      const auto c = nlohmann::json::parse(line, nullptr, false);
      if (c.is_discarded() || !c.is_object() || !c.contains("export") || !c["export"].is_string()) {
        faults.push_back(where + ": not a case line naming its export");
        continue;
      }
      const auto src = c.find("source");
      cases.push_back({where, entry.path(), c["export"].get<std::string>(),
                       src != c.end() && src->is_string() ? src->get<std::string>() : std::string()});
    }
  }
  return cases;
}

TEST(CalcCaseCoverage, EveryExportOfTheManifestHasANamedCaseBesideItsSource) {
  const std::vector<std::string> manifest = read_manifest();
  ASSERT_EQ(manifest.size(), 424u);
  std::vector<std::string> faults;
  const std::vector<CaseLine> cases = read_cases(faults);
  const auto more = coverage_faults(manifest, read_registrations(), cases);
  faults.insert(faults.end(), more.begin(), more.end());
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

// The rule itself on a small fixture: the last case of an export gone, a case filed beside the
// wrong source, a case with an empty source.
TEST(CalcCaseCoverage, MissingMisfiledAndUnnamedCasesAreFaults) {
  const fs::path a_cpp = "src/x/check_a.cpp";
  const fs::path b_cpp = "src/x/check_b.cpp";
  const std::map<std::string, fs::path> reg{{"e_a", a_cpp}, {"e_b", b_cpp}};
  const std::vector<std::string> manifest{"e_a", "e_b"};
  const CaseLine a{"a:1", case_file_of(a_cpp), "e_a", "hand calculation"};
  const CaseLine b{"b:1", case_file_of(b_cpp), "e_b", "published example"};
  struct Row {
    const char* what;
    std::vector<CaseLine> cases;
    std::vector<std::string> faults;
  };
  const std::vector<Row> rows{
      {"both covered", {a, b}, {}},
      {"the last case of e_b removed", {a}, {"e_b: no case line in check_b.cases.jsonl"}},
      {"e_b's case filed beside check_a",
       {a, {"a:2", case_file_of(a_cpp), "e_b", "hand calculation"}},
       {"a:2: the case of e_b belongs in check_b.cases.jsonl beside check_b.cpp",
        "e_b: no case line in check_b.cases.jsonl"}},
      {"e_b's only case names no source",
       {a, {"b:1", case_file_of(b_cpp), "e_b", " "}},
       {"b:1: the case of e_b names no source", "e_b: no case line in check_b.cases.jsonl"}},
      {"a case of an export nobody registers",
       {a, b, {"a:3", case_file_of(a_cpp), "e_z", "hand calculation"}},
       {"a:3: e_z is not registered by any check"}},
  };
  for (const Row& r : rows) EXPECT_EQ(coverage_faults(manifest, reg, r.cases), r.faults) << r.what;
}

}  // namespace
}  // namespace pv::calc
