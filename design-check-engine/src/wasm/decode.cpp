#include "wasm/decode.hpp"

#include <cmath>

#include "common/number_text.hpp"

namespace pv::calc::wasm {

namespace {

std::string float_text(double x) {
  std::string s = shortest_decimal(x);
  if (std::isfinite(x) && s.find('.') == std::string::npos) s += ".0";
  return s;
}

}  // namespace

std::string describe_unexpected(const Value& v) {
  switch (v.kind()) {
    case Kind::Undefined: return "unit value";
    case Kind::Null: return "null";
    case Kind::Boolean: return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case Kind::Number:
      if (v.written_as_integer()) return "integer `" + shortest_decimal(v.as_number()) + "`";
      return "floating point `" + float_text(v.as_number()) + "`";
    case Kind::String: return "string \"" + v.as_string() + "\"";
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
  }
  return "unit value";
}

Error invalid_type(const Value& v, std::string_view expected) {
  return make_error("invalid type: " + describe_unexpected(v) + ", expected " + std::string(expected));
}

RecordReader::RecordReader(const Value& v, std::string_view record) {
  if (!v.is_object()) {
    error_ = invalid_type(v, "struct " + std::string(record));
    return;
  }
  object_ = &v;
}

const Value* RecordReader::lookup(std::string_view key, Need need, bool null_is_absent) {
  if (error_) return nullptr;
  const Value* found = nullptr;
  for (const auto& m : object_->members()) {
    if (m.first != key) continue;
    if (found != nullptr) {
      fail(make_error("duplicate field `" + std::string(key) + "`"));
      return nullptr;
    }
    found = &m.second;
  }
  const bool absent = found == nullptr || found->is_undefined() || (null_is_absent && found->is_null());
  if (absent) {
    if (need == Need::Required) fail(make_error("missing field `" + std::string(key) + "`"));
    return nullptr;
  }
  return found;
}

Result<double> decode_number(const Value& v) {
  if (v.kind() != Kind::Number) return invalid_type(v, "f64");
  return v.as_number();
}

Result<std::string> decode_text(const Value& v) {
  if (v.kind() != Kind::String) return invalid_type(v, "a string");
  return v.as_string();
}

void RecordReader::number(std::string_view key, double& out, Need need) {
  const Value* v = lookup(key, need, false);
  if (v == nullptr) return;
  auto r = decode_number(*v);
  if (!r.ok()) { fail(r.take_error()); return; }
  out = *r;
}

void RecordReader::opt_number(std::string_view key, std::optional<double>& out) {
  const Value* v = lookup(key, Need::Defaulted, true);
  if (v == nullptr) return;
  auto r = decode_number(*v);
  if (!r.ok()) { fail(r.take_error()); return; }
  out = *r;
}

void RecordReader::text(std::string_view key, std::string& out, Need need) {
  const Value* v = lookup(key, need, false);
  if (v == nullptr) return;
  auto r = decode_text(*v);
  if (!r.ok()) { fail(r.take_error()); return; }
  out = std::move(r).value();
}

void RecordReader::opt_text(std::string_view key, std::optional<std::string>& out) {
  const Value* v = lookup(key, Need::Defaulted, true);
  if (v == nullptr) return;
  auto r = decode_text(*v);
  if (!r.ok()) { fail(r.take_error()); return; }
  out = std::move(r).value();
}

void RecordReader::flag(std::string_view key, bool& out, Need need) {
  const Value* v = lookup(key, need, false);
  if (v == nullptr) return;
  if (v->kind() != Kind::Boolean) { fail(invalid_type(*v, "a boolean")); return; }
  out = v->as_bool();
}

void RecordReader::opt_flag(std::string_view key, std::optional<bool>& out) {
  const Value* v = lookup(key, Need::Defaulted, true);
  if (v == nullptr) return;
  if (v->kind() != Kind::Boolean) { fail(invalid_type(*v, "a boolean")); return; }
  out = v->as_bool();
}

namespace {

Result<std::size_t> decode_index(const Value& v) {
  if (v.kind() != Kind::Number) return invalid_type(v, "usize");
  const double x = v.as_number();
  // 2^53: every index a script number holds exactly.
  if (!(x >= 0.0) || x != std::floor(x) || x > 9007199254740992.0) {
    return make_error("invalid value: floating point `" + float_text(x) + "`, expected usize");
  }
  return static_cast<std::size_t>(x);
}

}  // namespace

void RecordReader::index(std::string_view key, std::size_t& out, Need need) {
  const Value* v = lookup(key, need, false);
  if (v == nullptr) return;
  auto r = decode_index(*v);
  if (!r.ok()) { fail(r.take_error()); return; }
  out = *r;
}

void RecordReader::opt_index(std::string_view key, std::optional<std::size_t>& out) {
  const Value* v = lookup(key, Need::Defaulted, true);
  if (v == nullptr) return;
  auto r = decode_index(*v);
  if (!r.ok()) { fail(r.take_error()); return; }
  out = *r;
}

Result<bool> RecordReader::finish() const {
  if (error_) return *error_;
  return true;
}

Result<EnumSelection> decode_enum(const Value& v, std::string_view enum_name,
                                  std::initializer_list<std::string_view> variants) {
  EnumSelection sel;
  if (v.kind() == Kind::String) {
    sel.variant = v.as_string();
  } else if (v.is_object()) {
    if (v.members().size() != 1) {
      return make_error("invalid length " + std::to_string(v.members().size()) +
                        ", expected map with a single key");
    }
    sel.variant = v.members().front().first;
    sel.payload = &v.members().front().second;
  } else {
    return invalid_type(v, "enum " + std::string(enum_name));
  }
  for (std::string_view name : variants) {
    if (name == sel.variant) return sel;
  }
  std::string msg = "unknown variant `" + sel.variant + "`, expected one of ";
  bool first = true;
  for (std::string_view name : variants) {
    if (!first) msg += ", ";
    msg += "`" + std::string(name) + "`";
    first = false;
  }
  return make_error(std::move(msg));
}

}  // namespace pv::calc::wasm
