#include "common/registry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/number_text.hpp"

namespace pv::calc {

namespace {

// Whether a finite x obeys its row (the Guard then words the refusal).
bool obeys(const KeyRule& r, double x) {
  switch (r.rule) {
    case Rule::any:
    case Rule::finite:
      return true;
    case Rule::positive:
      return x > 0.0;
    case Rule::non_negative:
      return x >= 0.0;
    case Rule::range:
      return r.range.contains(x);
    case Rule::factor:
      return r.bounds.contains(x);
  }
  return true;
}

// Keys are a few letters: compared in place, not through a call of memcmp.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

std::string number_text(double x) {
  return std::isfinite(x) ? shortest_decimal(x) : std::string("not a number");
}

// What a lookup answers: a rule's row, or the place of a record's relations in the index's list.
struct Found {
  const void* row = nullptr;
  std::size_t first = 0;
  std::size_t count = 0;
};

// The sweep asks the same few keys of the same records call after call, and records and keys
// are named by the literals of their field tables: the last answers are kept by where the two
// texts lie, with copies of the texts, and a hit is taken only when the texts still read the same.
struct Remembered {
  const void* index = nullptr;
  const void* tables = nullptr;  // an index at the same address over other tables is another
  const char* record = nullptr;
  const char* key = nullptr;
  Found answer;
  std::uint8_t record_size = 0;
  std::uint8_t key_size = 0;
  std::array<char, 46> record_text{};
  std::array<char, 32> key_text{};

  [[nodiscard]] bool holds(const void* in, const void* t, std::string_view r,
                           std::string_view k) const {
    return index == in && tables == t && record == r.data() && key == k.data() &&
           record_size == r.size() && key_size == k.size() &&
           std::equal(r.begin(), r.end(), record_text.begin()) &&
           std::equal(k.begin(), k.end(), key_text.begin());
  }
  void keep(const void* in, const void* t, std::string_view r, std::string_view k, const Found& a) {
    if (r.size() > record_text.size() || k.size() > key_text.size()) return;
    index = in;
    tables = t;
    record = r.data();
    key = k.data();
    answer = a;
    record_size = static_cast<std::uint8_t>(r.size());
    key_size = static_cast<std::uint8_t>(k.size());
    std::copy(r.begin(), r.end(), record_text.begin());
    std::copy(k.begin(), k.end(), key_text.begin());
  }
};

template <std::size_t N>
Remembered& slot(std::array<Remembered, N>& slots, const char* a, const char* b) {
  auto x = reinterpret_cast<std::uintptr_t>(a) * 0x9E3779B97F4A7C15ULL +
           reinterpret_cast<std::uintptr_t>(b);
  x ^= x >> 29;
  return slots[static_cast<std::size_t>(x % N)];
}

// The answer to (record, key) of the index `in` over the tables `t`: the remembered one, or
// look()'s, which is then remembered.
template <std::size_t N, class Look>
Found remembered(std::array<Remembered, N>& slots, const void* in, const void* t, std::string_view record,
                 std::string_view key, Look look) {
  Remembered& m = slot(slots, record.data(), key.data());
  if (m.holds(in, t, record, key)) return m.answer;
  const Found found = look();
  m.keep(in, t, record, key, found);
  return found;
}

thread_local std::array<Remembered, 1024> remembered_rules{};
thread_local std::array<Remembered, 64> remembered_relations{};
thread_local std::array<Remembered, 64> remembered_texts{};

// Where the keys of a relation stood among its record's numbers last time: a record comes in the
// same shape call after call, so the place is tried before the numbers are searched.
struct RelationHint {
  const Relation* relation = nullptr;
  std::array<std::uint16_t, 4> at{};
};
thread_local std::array<RelationHint, 256> relation_hints{};

RelationHint& relation_hint(const Relation* r) {
  auto x = reinterpret_cast<std::uintptr_t>(r) * 0x9E3779B97F4A7C15ULL;
  x ^= x >> 29;
  RelationHint& h = relation_hints[static_cast<std::size_t>(x % relation_hints.size())];
  if (h.relation != r) {
    h.relation = r;
    h.at.fill(0xFFFF);
  }
  return h;
}

// The rows of `record` among the index's relations, sorted by record: [first, first + count).
std::pair<std::size_t, std::size_t> relation_rows(const std::vector<const Relation*>& sorted,
                                                  std::string_view record) {
  const auto lo =
      std::lower_bound(sorted.begin(), sorted.end(), record,
                       [](const Relation* r, std::string_view n) { return r->record < n; });
  auto hi = lo;
  while (hi != sorted.end() && (*hi)->record == record) ++hi;
  return {static_cast<std::size_t>(lo - sorted.begin()), static_cast<std::size_t>(hi - lo)};
}

// Rule lookups answer rows of the tables, which outlive the index; relations are remembered
// as places in the index's own sorted list, which an index over the same tables builds alike.
const KeyRule* lookup_rule(const auto& scoped, const auto& general, std::string_view record,
                           std::string_view key) {
  if (const auto own = scoped.find(record); own != scoped.end()) {
    if (const auto it = own->second.find(key); it != own->second.end()) return it->second;
  }
  const auto it = general.find(key);
  return it == general.end() ? nullptr : it->second;
}

}  // namespace

std::string folded_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c == ' ' || c == '\t') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

const std::string_view* TextRule::meaning_of(std::string_view text) const {
  for (const Spelling& sp : spellings)
    if (sp.text == text) return sp.meaning.empty() ? &sp.text : &sp.meaning;
  const std::string folded = folded_text(text);
  for (const Spelling& sp : spellings)
    if (folded_text(sp.text) == folded) return sp.meaning.empty() ? &sp.text : &sp.meaning;
  return nullptr;
}

std::string TextRule::listed() const {
  std::string list;
  for (const Spelling& sp : spellings) {
    if (!list.empty()) list += ", ";
    list += "\"" + std::string(sp.text) + "\"";
  }
  if (pattern != nullptr) list += ", or " + std::string(why);
  return list;
}

RuleIndex::RuleIndex(std::span<const RuleTable> tables) : tables_(tables) {
  // The first row of a key wins; the registry test refuses a second.
  for (const RuleTable& t : tables)
    for (const KeyRule& r : t.rules)
      (r.record.empty() ? general_ : scoped_[r.record]).emplace(r.key, &r);
  for (const RuleTable& t : tables)
    for (const TextRule& r : t.texts)
      (r.record.empty() ? general_texts_ : scoped_texts_[r.record]).emplace(r.key, &r);
  for (const RuleTable& t : tables)
    for (const Relation& r : t.relations) relations_.push_back(&r);
  std::stable_sort(relations_.begin(), relations_.end(),
                   [](const Relation* a, const Relation* b) { return a->record < b->record; });
}

std::span<const Relation* const> RuleIndex::relations(std::string_view record) const {
  const Found f = remembered(remembered_relations, this, tables_.data(), record, {}, [&] {
    const auto [first, count] = relation_rows(relations_, record);
    return Found{nullptr, first, count};
  });
  return {relations_.data() + f.first, f.count};
}

const KeyRule* RuleIndex::find(std::string_view record, std::string_view key) const {
  const Found f = remembered(remembered_rules, this, tables_.data(), record, key,
                             [&] { return Found{lookup_rule(scoped_, general_, record, key)}; });
  return static_cast<const KeyRule*>(f.row);
}

const TextRule* RuleIndex::find_text(std::string_view record, std::string_view key) const {
  const Found f = remembered(remembered_texts, this, tables_.data(), record, key, [&] {
    if (const auto own = scoped_texts_.find(record); own != scoped_texts_.end()) {
      if (const auto it = own->second.find(key); it != own->second.end()) return Found{it->second};
    }
    const auto it = general_texts_.find(key);
    return Found{it == general_texts_.end() ? nullptr : it->second};
  });
  return static_cast<const TextRule*>(f.row);
}

detail::SweptSlot& detail::swept_slot() {
  thread_local SweptSlot slot;
  return slot;
}

const RuleIndex& registry() {
  static const RuleIndex index(rule_tables());
  return index;
}

struct Sweep::Store {
  std::vector<Step> path;
  std::vector<Frame> frames;
};

Sweep::Store& Sweep::store() {
#if defined(__wasi__)
  // The module runs on one thread, and its runtime has no destructors for thread-locals.
  static Store s;
#else
  thread_local Store s;
#endif
  return s;
}

Sweep::Sweep(std::string_view export_name, const RuleIndex& rules) : export_(export_name), rules_(rules) {
  // A sweep inside a sweep finds the store empty and makes room of its own.
  Store& s = store();
  path_.swap(s.path);
  frames_.swap(s.frames);
  path_.clear();
}

Sweep::~Sweep() {
  Store& s = store();
  if (s.frames.capacity() < frames_.capacity()) frames_.swap(s.frames);
  if (s.path.capacity() < path_.capacity()) path_.swap(s.path);
}

void Sweep::enter_record(std::string_view name) {
  // A record held directly in a field of a collecting parent lends it its numbers.
  const std::size_t depth = path_.size();
  if (frames_.capacity() == 0) frames_.reserve(8);
  const Frame* parent = top();
  const bool lends = parent != nullptr && parent->collect && depth >= 1 && parent->depth == depth - 1 &&
                     path_[depth - 1].kind == Step::Kind::field;
  const bool collect = lends || !rules_.relations(name).empty();
  if (live_ == frames_.size()) frames_.emplace_back();
  Frame& f = frames_[live_++];
  f.record = name;
  f.depth = depth;
  f.collect = collect;
  f.numbers.clear();
  f.texts.clear();
  f.nested_texts.clear();
  if (collect && f.numbers.capacity() < 32) f.numbers.reserve(32);
}

void Sweep::leave_record() {
  Frame& f = frames_[--live_];
  if (!f.collect) return;
  relate(f);
  Frame* parent = top();
  if (parent != nullptr && parent->collect && f.depth >= 1 && parent->depth == f.depth - 1 &&
      path_[f.depth - 1].kind == Step::Kind::field) {
    const std::string prefix = std::string(path_[f.depth - 1].key) + ".";
    for (auto& [k, v] : f.numbers) parent->numbers.emplace_back(prefix + k, v);
    for (auto& [k, v] : f.texts) parent->nested_texts.emplace_back(prefix + std::string(k), v);
  }
}

void Sweep::enter_field(std::string_view key) {
  // Room for the usual depth at once, not grown step by step on every call.
  if (path_.capacity() == 0) path_.reserve(16);
  path_.push_back(Step{Step::Kind::field, key, 0});
}
void Sweep::enter_index(std::size_t i) {
  path_.push_back(Step{Step::Kind::index, {}, i});
}
void Sweep::enter_member(std::string_view key) {
  path_.push_back(Step{Step::Kind::member, key, 0});
}
void Sweep::leave() {
  path_.pop_back();
}

std::string Sweep::path() const {
  std::string out;
  for (const Step& s : path_) {
    if (s.kind == Step::Kind::index) {
      out += "[" + std::to_string(s.index) + "]";
    } else {
      if (!out.empty()) out += ".";
      out += s.key;
    }
  }
  return out;
}

void Sweep::refuse(std::string note, std::string error) {
  if (!refusal_)
    refusal_ = Refusal{std::string(kNotMade) + std::move(note),
                       std::string(export_) + ": " + std::move(error)};
}

void Sweep::keep(double x) {
  if (live_ == 0 || !frames_[live_ - 1].collect) return;
  Frame& f = frames_[live_ - 1];
  if (path_.size() <= f.depth || path_[f.depth].kind != Step::Kind::field) return;
  // A record's own number, or an element of its list of numbers (the largest is kept).
  for (std::size_t i = f.depth + 1; i < path_.size(); ++i)
    if (path_[i].kind != Step::Kind::index) return;
  const std::string_view key = path_[f.depth].key;
  // A record's own field is visited once: only a list's elements can meet their key again.
  if (path_.size() == f.depth + 1) {
    f.numbers.emplace_back(std::string(key), x);
    return;
  }
  for (auto& [k, v] : f.numbers) {
    if (same_key(k, key)) {
      v = std::max(v, x);
      return;
    }
  }
  f.numbers.emplace_back(std::string(key), x);
}

void Sweep::number(double x) {
  if (refusal_) return;
  std::string_view key;
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
    if (it->kind == Step::Kind::field) {
      key = it->key;
      break;
    }
  }
  const std::string_view record = live_ == 0 ? std::string_view{} : frames_[live_ - 1].record;
  const KeyRule* r = rules_.find(record, key);
  if (r != nullptr && r->rule == Rule::any) return;
  if (!std::isfinite(x)) {
    const std::string at = path();
    refuse("`" + at + "` must be a finite number.", at + " must be a finite number");
    return;
  }
  if (r == nullptr || (r->zero_left_out && x == 0.0) || obeys(*r, x)) {
    keep(x);
    return;
  }
  const std::string at = path();
  Guard g(kNotMade);
  std::string error;
  switch (r->rule) {
    case Rule::any:
    case Rule::finite:
      break;
    case Rule::positive:
      g.positive(at, x);
      error = at + " must be greater than 0";
      break;
    case Rule::non_negative:
      g.non_negative(at, x);
      error = at + " must not be negative";
      break;
    case Rule::range:
      g.in_range(at, x, r->range);
      if (!g.ok()) error = g.why().substr(kNotMade.size());
      break;
    case Rule::factor:
      g.factor(at, x, r->bounds, r->why);
      if (!g.ok()) error = g.why().substr(kNotMade.size());
      break;
  }
  if (!g.ok()) {
    // The Error form names the path without the quotes of a note.
    std::erase(error, '`');
    if (!error.empty() && error.back() == '.') error.pop_back();
    refuse(g.why().substr(kNotMade.size()), std::move(error));
    return;
  }
  keep(x);
}

void Sweep::text(std::string& s) {
  if (refusal_) return;
  // The key is the innermost field's: a text in a list is the list's.
  std::string_view key;
  for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
    if (it->kind == Step::Kind::field) {
      key = it->key;
      break;
    }
  }
  const std::string_view record = live_ == 0 ? std::string_view{} : frames_[live_ - 1].record;
  if (const TextRule* r = rules_.find_text(record, key); r != nullptr && !r->spellings.empty() && !s.empty()) {
    if (const std::string_view* meaning = r->meaning_of(s)) {
      if (s != *meaning) s.assign(meaning->data(), meaning->size());
    } else if (r->pattern == nullptr || !r->pattern(s)) {
      const std::string at = path();
      refuse("`" + at + "` \"" + s + "\" is not one of " + r->listed() + ".",
             at + " \"" + s + "\" is not one of " + r->listed());
      return;
    }
  }
  variant(s);
}

void Sweep::variant(std::string_view name) {
  if (live_ == 0 || !frames_[live_ - 1].collect) return;
  Frame& f = frames_[live_ - 1];
  if (path_.size() != f.depth + 1 || path_[f.depth].kind != Step::Kind::field) return;
  f.texts.emplace_back(path_[f.depth].key, std::string(name));
}

void Sweep::relate(const Frame& f) {
  if (refusal_) return;
  // Relations come in runs under one condition ("shape" is "I"): each is tested once a run.
  std::string_view when_key;
  std::string_view when_text;
  bool applies = true;
  for (const Relation* relation : rules_.relations(f.record)) {
    const Relation& rel = *relation;
    if (!rel.when_key.empty()) {
      if (when_key.empty() || !same_key(when_key, rel.when_key) || !same_key(when_text, rel.when_text)) {
        when_key = rel.when_key;
        when_text = rel.when_text;
        applies = false;
        for (const auto& [k, v] : f.texts)
          if (same_key(k, rel.when_key) && same_text(v, rel.when_text)) applies = true;
        for (const auto& [k, v] : f.nested_texts)
          if (same_key(k, rel.when_key) && same_text(v, rel.when_text)) applies = true;
      }
      if (!applies) continue;
    }
    const std::size_t n = rel.arity();
    std::array<double, 4> v{};
    bool given = true;
    RelationHint& hint = relation_hint(&rel);
    for (std::size_t i = 0; i < n && given; ++i) {
      given = false;
      // A record's keys are unique (keep merges a list's elements): the one match is the one, and
      // it is where it was last time unless the record came in another shape.
      const std::pair<std::string, double>* found = nullptr;
      if (const std::size_t at = hint.at[i]; at < f.numbers.size() && same_key(f.numbers[at].first, rel.keys[i])) {
        found = &f.numbers[at];
      } else {
        for (std::size_t j = 0; j < f.numbers.size(); ++j) {
          if (!same_key(f.numbers[j].first, rel.keys[i])) continue;
          found = &f.numbers[j];
          hint.at[i] = static_cast<std::uint16_t>(std::min<std::size_t>(j, 0xFFFF));
          break;
        }
      }
      if (found != nullptr && found->second != 0.0) {
        v[i] = found->second;
        given = true;
      }
    }
    if (!given || rel.holds(v.data())) continue;
    std::string at = path();
    if (!at.empty()) at += ".";
    std::string named;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) named += i + 1 == n ? " and " : ", ";
      named += "`" + at + std::string(rel.keys[i]) + "` = " + number_text(v[i]);
    }
    std::string plain = named;
    std::erase(plain, '`');
    refuse(named + ": " + std::string(rel.why) + ".", plain + ": " + std::string(rel.why));
    return;
  }
}

}  // namespace pv::calc
