#pragma once
// An object built member by member in the order of the calculation: a check's intermediates,
// or any answer whose keys depend on the inputs. Numbers that are not finite are written as null.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pv/value/value.hpp"

namespace pv::calc {

class Object {
 public:
  Object& num(std::string_view key, double x);
  Object& opt(std::string_view key, const std::optional<double>& x);  // null when empty
  Object& str(std::string_view key, std::string text);
  Object& opt_str(std::string_view key, const std::optional<std::string>& text);
  Object& flag(std::string_view key, bool b);
  Object& opt_flag(std::string_view key, const std::optional<bool>& b);
  Object& nul(std::string_view key);
  Object& nums(std::string_view key, std::vector<double> list);
  Object& strs(std::string_view key, std::vector<std::string> list);
  Object& set(std::string_view key, Object nested);
  Object& list(std::string_view key, std::vector<Object> list);

  // Marks an answer whose inputs were refused: `available` false, `status` "N/A", the refusal as
  // its `note` (or `error`), each in place where the answer has the key; a `note` is added where
  // it has neither.
  void refuse(std::string_view note);

  [[nodiscard]] bool empty() const;
  [[nodiscard]] std::size_t size() const;
  void encode(value::Builder& out) const;

 private:
  struct Entry;
  Object& add(Entry e);
  std::vector<Entry> entries_;
};

struct Object::Entry {
  enum class Kind : unsigned char { null, number, text, flag, numbers, texts, object, objects };
  std::string key;
  Kind kind = Kind::null;
  double number = 0.0;
  bool flag = false;
  std::string text;
  std::vector<double> numbers;
  std::vector<std::string> texts;
  std::vector<Object> objects;  // one element for Kind::object
};

// Defined once Entry is complete: clang instantiates the vector's constexpr members on sight.
inline bool Object::empty() const { return entries_.empty(); }
inline std::size_t Object::size() const { return entries_.size(); }

inline void encode_value(value::Builder& out, const Object& o) { o.encode(out); }
inline void refuse_answer(Object& o, std::string_view note) { o.refuse(note); }

using Intermediates = Object;

}  // namespace pv::calc
