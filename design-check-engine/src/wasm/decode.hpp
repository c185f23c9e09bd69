#pragma once
// Record decoding with the converter's texts ("missing field `k`", "duplicate field `k`",
// "invalid type: ..., expected ...", "invalid length N, ..."). A reader keeps the first
// failure and ignores later reads, so a decoder reads every key and checks once at the end.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "common/value.hpp"

namespace pv::calc::wasm {

// How an argument that is not what was expected is named in "invalid type: ..." texts.
std::string describe_unexpected(const Value& v);
Error invalid_type(const Value& v, std::string_view expected);

// Absent means not present or undefined; null also counts as absent for optional keys.
enum class Need { Defaulted, Required };

class RecordReader {
 public:
  RecordReader(const Value& v, std::string_view record);

  void number(std::string_view key, double& out, Need need = Need::Defaulted);
  void opt_number(std::string_view key, std::optional<double>& out);
  void text(std::string_view key, std::string& out, Need need = Need::Defaulted);
  void opt_text(std::string_view key, std::optional<std::string>& out);
  void flag(std::string_view key, bool& out, Need need = Need::Defaulted);
  void opt_flag(std::string_view key, std::optional<bool>& out);
  void index(std::string_view key, std::size_t& out, Need need = Need::Defaulted);
  void opt_index(std::string_view key, std::optional<std::size_t>& out);

  // decode: Result<T>(const Value&)
  template <typename T, typename F>
  void nested(std::string_view key, T& out, F decode, Need need = Need::Defaulted) {
    const Value* v = lookup(key, need, false);
    if (v == nullptr) return;
    auto r = decode(*v);
    if (!r.ok()) { fail(r.take_error()); return; }
    out = std::move(r).value();
  }
  template <typename T, typename F>
  void opt_nested(std::string_view key, std::optional<T>& out, F decode) {
    const Value* v = lookup(key, Need::Defaulted, true);
    if (v == nullptr) return;
    auto r = decode(*v);
    if (!r.ok()) { fail(r.take_error()); return; }
    out = std::move(r).value();
  }
  template <typename T, typename F>
  void list(std::string_view key, std::vector<T>& out, F decode, Need need = Need::Defaulted) {
    const Value* v = lookup(key, need, false);
    if (v == nullptr) return;
    if (!v->is_array()) { fail(invalid_type(*v, "a sequence")); return; }
    out.clear();
    for (const Value& e : v->elements()) {
      auto r = decode(e);
      if (!r.ok()) { fail(r.take_error()); return; }
      out.push_back(std::move(r).value());
    }
  }

  // The first failure, or success once every read went through.
  [[nodiscard]] Result<bool> finish() const;
  [[nodiscard]] bool failed() const { return error_.has_value(); }

 private:
  const Value* lookup(std::string_view key, Need need, bool null_is_absent);
  void fail(Error e) {
    if (!error_) error_ = std::move(e);
  }

  const Value* object_ = nullptr;
  std::optional<Error> error_;
};

// Element decoders for lists and map values.
Result<double> decode_number(const Value& v);
Result<std::string> decode_text(const Value& v);

// An enum given by variant name, or an object whose one key names the variant.
struct EnumSelection {
  std::string variant;
  const Value* payload = nullptr;  // nullptr for a bare name
};
Result<EnumSelection> decode_enum(const Value& v, std::string_view enum_name,
                                  std::initializer_list<std::string_view> variants);

}  // namespace pv::calc::wasm
