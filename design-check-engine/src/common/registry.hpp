#pragma once
// The rule of every numeric input key of the engine, and the relations between keys of one
// record, as data: one table of each per family (`src/<family>/rules.cpp`), merged here. The
// export wrapper sweeps each decoded record against them before its check runs, so a key's range
// is one row and applies to every check that takes the key.
//
// A row names the key as the record spells it ("fyKsi", "lengthFt"); a row that also names a
// record applies only there and wins over the key's general row (a bare "t" or "D" means one
// thing in a steel section, another elsewhere). The first input that breaks a rule is the answer:
// a check not made with the note "The check is not made: `fyKsi` = 50000 is outside 20–150 ksi;
// is it in psi?", or, for an export that answers an Error (the solvers and demand routines),
// "<export>: <path> must be a finite number".

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <unordered_map>
#include <utility>
#include <vector>

#include "common/guard.hpp"
#include "pv/value/record.hpp"

namespace pv::calc {

enum class Rule : std::uint8_t {
  any,           // every value, the reason given (a code, an identifier)
  finite,        // a demand, a coordinate, a signed quantity
  positive,      // a dimension, an area, a stiffness: above 0
  non_negative,  // may be 0
  range,         // a physical property in its unit, with the unit slips
  factor,        // a factor the standard bounds
};

struct KeyRule {
  std::string_view key;
  Rule rule = Rule::finite;
  Range range{};
  Bounds bounds{};
  bool zero_left_out = false;  // 0 is the key left out: the check applies its own rule
  std::string_view record{};   // only in this record; empty: wherever the key appears
  std::string_view why{};      // Rule::any: why every value is taken; Rule::factor: the provision

  // 0 stands for the key left out.
  [[nodiscard]] constexpr KeyRule zero_is_left_out() const {
    KeyRule r = *this;
    r.zero_left_out = true;
    return r;
  }
  // The row applies only in `record`.
  [[nodiscard]] constexpr KeyRule in(std::string_view record_name) const {
    KeyRule r = *this;
    r.record = record_name;
    return r;
  }
};

namespace rule {
constexpr KeyRule any(std::string_view key, std::string_view why) { return {key, Rule::any, {}, {}, false, {}, why}; }
constexpr KeyRule finite(std::string_view key) { return {key, Rule::finite}; }
constexpr KeyRule positive(std::string_view key) { return {key, Rule::positive}; }
constexpr KeyRule non_negative(std::string_view key) { return {key, Rule::non_negative}; }
constexpr KeyRule range(std::string_view key, const Range& r) { return {key, Rule::range, r}; }
constexpr KeyRule factor(std::string_view key, const Bounds& b, std::string_view provision = {}) {
  return {key, Rule::factor, {}, b, false, {}, provision};
}
}  // namespace rule

// One spelling a text key takes, and the meaning the check reads for it.
struct Spelling {
  std::string_view text;
  std::string_view meaning{};  // empty: the spelling is its own meaning
  [[nodiscard]] constexpr std::string_view means() const { return meaning.empty() ? text : meaning; }
};

// The row of a text key: the spellings it takes, each mapped to one meaning, which the sweep
// writes in its place before the check runs. A spelling is also found without regard to ASCII
// case and spaces ("southern pine", "No. 2"); the registry test keeps that unambiguous in each
// row. Any other text is refused, naming the spellings. An empty text is the key left out (the
// check applies its default). A row without spellings takes every text, for the reason `why`
// (a name the answer echoes). A row may also take a family of texts no list can hold (a
// machine-rated grade "2400f-2.0E"): `pattern` says which, `why` names them in the note, and the
// text is taken as typed.
struct TextRule {
  std::string_view key;
  std::span<const Spelling> spellings;
  std::string_view record{};  // only in this record; empty: wherever the key appears
  std::string_view why{};
  bool (*pattern)(std::string_view text) = nullptr;

  [[nodiscard]] constexpr TextRule in(std::string_view record_name) const {
    TextRule r = *this;
    r.record = record_name;
    return r;
  }
  // The meaning of `text`, or null when the row does not take it.
  [[nodiscard]] const std::string_view* meaning_of(std::string_view text) const;
  // "\"Southern Pine\", \"SP\", …": the spellings, for a note.
  [[nodiscard]] std::string listed() const;
};

namespace rule {
constexpr TextRule text(std::string_view key, std::span<const Spelling> spellings) { return {key, spellings}; }
constexpr TextRule any_text(std::string_view key, std::string_view why) { return {key, {}, {}, why}; }
constexpr TextRule text_or(std::string_view key, std::span<const Spelling> spellings, bool (*pattern)(std::string_view),
                           std::string_view what) {
  return {key, spellings, {}, what, pattern};
}
}  // namespace rule

// A text folded for a tolerant comparison: ASCII lower case, without spaces.
std::string folded_text(std::string_view s);

// A relation between numbers of one record. `keys` are the record's own keys or a nested record's
// ("section.tw"); a list of numbers takes its largest element. The relation is tested only where
// every key is given and nonzero (0 is a key left out), and, with `when_key` (a key of the record
// or of a nested one, "section.shape"), only where that text holds `when_text` (compared without regard to case). An "at most" relation allows the
// rounding of printed values: write it with within_printed.
struct Relation {
  std::string_view record;
  std::array<std::string_view, 4> keys{};
  bool (*holds)(const double* v) = nullptr;  // v in the order of `keys`
  std::string_view why;                       // what must hold, in words
  std::string_view when_key{};
  std::string_view when_text{};

  [[nodiscard]] std::size_t arity() const {
    std::size_t n = 0;
    while (n < keys.size() && !keys[n].empty()) ++n;
    return n;
  }
};

// A family's share of the registry.
struct RuleTable {
  std::string_view family;
  std::span<const KeyRule> rules;
  std::span<const Relation> relations;
  std::span<const TextRule> texts{};
};

// Every family's table.
std::span<const RuleTable> rule_tables();

// Tables indexed for lookup by record and key.
class RuleIndex {
 public:
  explicit RuleIndex(std::span<const RuleTable> tables);
  // The row for `key` in `record`: the record's own row, else the key's general row; null when
  // the key has none (the registry test keeps that from happening).
  [[nodiscard]] const KeyRule* find(std::string_view record, std::string_view key) const;
  // The same for a text key.
  [[nodiscard]] const TextRule* find_text(std::string_view record, std::string_view key) const;
  // The relations of `record`, in table order.
  [[nodiscard]] std::span<const Relation* const> relations(std::string_view record) const;

 private:
  using KeyMap = std::unordered_map<std::string_view, const KeyRule*>;
  using TextMap = std::unordered_map<std::string_view, const TextRule*>;
  std::span<const RuleTable> tables_;
  KeyMap general_;
  std::unordered_map<std::string_view, KeyMap> scoped_;  // by record
  TextMap general_texts_;
  std::unordered_map<std::string_view, TextMap> scoped_texts_;
  std::vector<const Relation*> relations_;                // by record, stably
};

// The engine's registry: every family's table.
const RuleIndex& registry();

inline const KeyRule* find_rule(std::string_view record, std::string_view key) {
  return registry().find(record, key);
}
inline const TextRule* find_text_rule(std::string_view record, std::string_view key) {
  return registry().find_text(record, key);
}

// The first input that cannot take part in a calculation.
struct Refusal {
  std::string note;   // "The check is not made: ..."
  std::string error;  // "<export>: ..."
  std::string combo;  // the record's `comboName`, which a check result echoes
};

namespace detail {
template <class R>
inline constexpr char record_tag = 0;  // one address per record type
struct SweptSlot {
  const void* record = nullptr;
  const char* tag = nullptr;
};
SweptSlot& swept_slot();
}  // namespace detail

// The record an export has swept and passed, while its check runs on it. A check that sweeps its
// own input (to answer a refusal before its own rules) need not sweep that one again: the sweep
// has given each text its listed meaning, and a meaning is a spelling of its own row, so a second
// sweep passes too.
class SweptInput {
 public:
  template <class R>
  explicit SweptInput(const R& record) : saved_(detail::swept_slot()) {
    detail::swept_slot() = {&record, &detail::record_tag<R>};
  }
  SweptInput(const SweptInput&) = delete;
  SweptInput& operator=(const SweptInput&) = delete;
  ~SweptInput() { detail::swept_slot() = saved_; }

  // Whether `record` is that record (by its place and its type).
  template <class R>
  [[nodiscard]] static bool holds(const R& record) {
    const detail::SweptSlot& s = detail::swept_slot();
    return s.record == &record && s.tag == &detail::record_tag<R>;
  }

 private:
  detail::SweptSlot saved_;
};

// Sweeps a decoded value: each number against its key's row, each text against its row (written
// over with its meaning), each record against its relations.
//   Sweep s(export_name); value::walk_value(s, input); if (s.refusal()) ...
class Sweep final : public value::Walker {
 public:
  explicit Sweep(std::string_view export_name, const RuleIndex& rules = registry());
  ~Sweep() override;

  [[nodiscard]] const std::optional<Refusal>& refusal() const { return refusal_; }

  void enter_record(std::string_view name) override;
  void leave_record() override;
  void enter_field(std::string_view key) override;
  void enter_index(std::size_t i) override;
  void enter_member(std::string_view key) override;
  void leave() override;
  void number(double x) override;
  void text(std::string& s) override;
  void variant(std::string_view name) override;
  void absent() override {}

 private:
  struct Step {
    enum class Kind : std::uint8_t { field, index, member } kind;
    std::string_view key;  // field, member
    std::size_t index = 0;
  };
  struct Frame {
    std::string_view record;
    std::size_t depth = 0;  // path length where the record was entered
    bool collect = false;   // its numbers and texts take part in a relation
    std::vector<std::pair<std::string, double>> numbers;
    std::vector<std::pair<std::string_view, std::string>> texts;
    std::vector<std::pair<std::string, std::string>> nested_texts;  // "section.shape"
  };
  // The path and the frames keep their room from sweep to sweep (one thread's store).
  struct Store;
  static Store& store();
  [[nodiscard]] Frame* top() { return live_ == 0 ? nullptr : &frames_[live_ - 1]; }

  [[nodiscard]] std::string path() const;
  // The key the innermost record knows the current value by, relative to that record.
  void refuse(std::string note, std::string error);
  void keep(double x);
  void relate(const Frame& f);

  std::string_view export_;
  const RuleIndex& rules_;
  std::vector<Step> path_;
  std::vector<Frame> frames_;  // [0, live_) are the records entered; the rest keep their room
  std::size_t live_ = 0;
  std::optional<Refusal> refusal_;
};

}  // namespace pv::calc
