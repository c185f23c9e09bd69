#pragma once
// The engine's view of one script value: what an operation reads and what it builds.
// Objects keep their members in the order the source gives them (duplicates included,
// so the decoders can refuse them) and answers keep the order they were built in.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv::calc {

enum class Kind { Undefined, Null, Boolean, Number, String, Array, Object };

class Value {
 public:
  using Member = std::pair<std::string, Value>;

  Value() = default;  // undefined
  static Value null() { return Value(Kind::Null); }
  static Value boolean(bool b) { Value v(Kind::Boolean); v.bool_ = b; return v; }
  static Value number(double n, bool written_as_integer = false) {
    Value v(Kind::Number);
    v.number_ = n;
    v.bool_ = written_as_integer;
    return v;
  }
  static Value string(std::string s) { Value v(Kind::String); v.string_ = std::move(s); return v; }
  static Value array() { return Value(Kind::Array); }
  static Value object() { return Value(Kind::Object); }

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] bool is_undefined() const { return kind_ == Kind::Undefined; }
  [[nodiscard]] bool is_null() const { return kind_ == Kind::Null; }
  [[nodiscard]] bool is_object() const { return kind_ == Kind::Object; }
  [[nodiscard]] bool is_array() const { return kind_ == Kind::Array; }
  [[nodiscard]] bool as_bool() const { return bool_; }
  [[nodiscard]] double as_number() const { return number_; }
  // The source wrote the number as an integer (only for the texts of type errors).
  [[nodiscard]] bool written_as_integer() const { return kind_ == Kind::Number && bool_; }
  [[nodiscard]] const std::string& as_string() const { return string_; }
  [[nodiscard]] const std::vector<Value>& elements() const { return elements_; }
  [[nodiscard]] const std::vector<Member>& members() const { return members_; }

  // First member of that key, or nullptr.
  [[nodiscard]] const Value* find(std::string_view key) const {
    for (const auto& m : members_) {
      if (m.first == key) return &m.second;
    }
    return nullptr;
  }

  Value& push(Value v) { elements_.push_back(std::move(v)); return *this; }
  Value& set(std::string key, Value v) {
    members_.emplace_back(std::move(key), std::move(v));
    return *this;
  }
  // Builders for answers; a missing optional becomes null.
  Value& num(std::string key, double n) { return set(std::move(key), number(n)); }
  Value& str(std::string key, std::string s) { return set(std::move(key), string(std::move(s))); }
  Value& flag(std::string key, bool b) { return set(std::move(key), boolean(b)); }
  Value& nul(std::string key) { return set(std::move(key), null()); }

 private:
  explicit Value(Kind k) : kind_(k) {}

  Kind kind_ = Kind::Undefined;
  bool bool_ = false;
  double number_ = 0.0;
  std::string string_;
  std::vector<Value> elements_;
  std::vector<Member> members_;
};

}  // namespace pv::calc
