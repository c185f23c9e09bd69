// The corpus of real published inputs (design-check-engine/corpus/*.json) through every export
// that takes them: each entry's keys on a base record per export, and the chains that feed one
// export's answer to another. A real input is never refused and never answers a check not made;
// a bound tightened past one of them fails here, naming the entry, the export and the note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.hpp"

namespace pv::calc {
namespace {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

std::vector<fs::path> corpus_files() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(PV_CALC_CORPUS_DIR))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

ordered_json read_json(const fs::path& p) {
  std::ifstream in(p);
  return ordered_json::parse(in);
}

void merge_into(ordered_json& into, const ordered_json& from) {
  for (const auto& [k, v] : from.items()) {
    if (v.is_object() && into.contains(k) && into[k].is_object()) merge_into(into[k], v);
    else into[k] = v;
  }
}

// The use's base with the entry's keys: all of them, or those `take` names, each under its key
// in the record.
ordered_json record_for(const ordered_json& use, const ordered_json& entry) {
  ordered_json record = use.value("base", ordered_json::object());
  const ordered_json& input = entry.at("input");
  if (use.contains("take")) {
    for (const auto& [from, to] : use.at("take").items())
      if (input.contains(from)) record[to.get<std::string>()] = input.at(from);
  } else {
    merge_into(record, input);
  }
  return record;
}

// Why the answer is no made check, or empty: an Error, status "N/A", `available` false, a pole's
// refusal of an input. With `sweep_only` (a check that does not cover the shape, and says so),
// only a refusal of an input counts.
std::string not_made(const Result<Value>& r, ordered_json* answer_out = nullptr, bool sweep_only = false) {
  if (!r.ok()) return "Error: " + r.error().message;
  const ordered_json a = ordered_json::parse(test::to_json(r.value()));
  if (answer_out) *answer_out = a;
  if (sweep_only) {
    const std::string text = a.dump();
    return text.find(kNotMade) == std::string::npos ? std::string{} : "refused: " + text;
  }
  if (!a.is_object()) return {};
  if (a.contains("status") && a["status"] == "N/A") return "N/A: " + a.dump();
  if (a.contains("available") && a["available"] == false) return "not available: " + a.dump();
  if (a.contains("refused") && a["refused"] == true) return "refused: " + a.dump();
  if (a.contains("refusals") && a["refusals"].is_array())
    for (const auto& x : a["refusals"])
      if (x.value("code", "").rfind("INPUT_", 0) == 0) return "refused: " + x.dump();
  return {};
}

bool has_kind(const ordered_json& kinds, const ordered_json& entry) {
  for (const auto& k : kinds)
    if (k == entry.at("kind")) return true;
  return false;
}

TEST(Corpus, EveryRealInputIsTakenByEveryExportThatTakesIt) {
  std::vector<std::string> failures;
  std::size_t calls = 0;
  const auto files = corpus_files();
  ASSERT_FALSE(files.empty()) << "no corpus files in " << PV_CALC_CORPUS_DIR;
  for (const auto& file : files) {
    const ordered_json corpus = read_json(file);
    const std::string where = file.filename().string();
    for (const auto& use : corpus.at("uses")) {
      std::size_t taken = 0;
      for (const auto& entry : corpus.at("entries")) {
        if (!has_kind(use.at("kinds"), entry)) continue;
        ++taken;
        const std::string record = record_for(use, entry).dump();
        for (const auto& ex : use.at("exports")) {
          const std::string name = ex.get<std::string>();
          ++calls;
          if (const auto why = not_made(test::call(name, record), nullptr, use.value("sweepOnly", false)); !why.empty())
            failures.push_back(where + " " + entry.at("name").get<std::string>() + " through " + name + ": " + why);
        }
      }
      if (taken == 0) failures.push_back(where + ": a use takes no entry: " + use.at("exports").dump());
    }
    const ordered_json chains = corpus.value("chains", ordered_json::array());
    for (const auto& chain : chains) {
      const ordered_json expect = chain.value("expect", ordered_json::object());
      const ordered_json take_input = chain.value("takeInput", ordered_json::object());
      std::vector<ordered_json> entries;
      if (chain.at("kinds").empty()) {
        ordered_json none = ordered_json::object();
        none["name"] = "(no entry)";
        none["kind"] = "";
        none["input"] = ordered_json::object();
        entries.push_back(none);
      }
      for (const auto& e : corpus.at("entries"))
        if (has_kind(chain.at("kinds"), e)) entries.push_back(e);
      const auto& from = chain.at("from");
      const auto& to = chain.at("to");
      for (const auto& entry : entries) {
        for (std::size_t i = 0; i < from.at("exports").size(); ++i) {
          const std::string first = from.at("exports")[i], second = to.at("exports")[i];
          const std::string label = where + " " + chain.at("name").get<std::string>() + ", " +
                                    entry.at("name").get<std::string>() + ": ";
          ordered_json record = from.at("base");
          merge_into(record, entry.at("input"));
          ordered_json answer;
          ++calls;
          if (const auto why = not_made(test::call(first, record.dump()), &answer); !why.empty()) {
            failures.push_back(label + first + ": " + why);
            continue;
          }
          for (const auto& [k, x] : expect.items())
            if (!answer.contains(k) || !answer[k].is_number() ||
                !(std::abs(answer[k].get<double>() - x.get<double>()) <= 1e-6 * std::abs(x.get<double>())))
              failures.push_back(label + first + " answers " + k + " = " + answer[k].dump() + ", not " + x.dump());
          ordered_json next = to.at("base");
          for (const auto& [k, key] : chain.at("feed").items()) {
            if (answer.contains(k)) next[key.get<std::string>()] = answer[k];
            else failures.push_back(label + first + " answers no " + k);
          }
          for (const auto& [k, key] : take_input.items())
            if (entry.at("input").contains(k)) next[key.get<std::string>()] = entry.at("input").at(k);
          ++calls;
          if (const auto why = not_made(test::call(second, next.dump())); !why.empty())
            failures.push_back(label + second + " refuses " + first + "'s answer: " + why);
        }
      }
    }
  }
  EXPECT_GT(calls, 500u);
  for (const auto& f : failures) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace pv::calc
