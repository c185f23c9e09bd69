#include "connections/decoders.hpp"

#include <charconv>
#include <limits>

namespace pv::model {

namespace {

std::string count_text(std::size_t n) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  return std::string(buf, end);
}

}  // namespace

std::string invalid_type(Value found, std::string_view expected) {
  std::string s = "invalid type: ";
  s += value::describe(found);
  s += ", expected ";
  s += expected;
  return s;
}

std::string invalid_value(Value found, std::string_view expected) {
  std::string s = "invalid value: ";
  s += value::describe(found);
  s += ", expected ";
  s += expected;
  return s;
}

std::string invalid_length(std::size_t n, std::string_view expected) {
  std::string s = "invalid length ";
  s += count_text(n);
  s += ", expected ";
  s += expected;
  return s;
}

std::string missing_field(std::string_view key) {
  std::string s = "missing field `";
  s += key;
  s += '`';
  return s;
}

std::string duplicate_field(std::string_view key) {
  std::string s = "duplicate field `";
  s += key;
  s += '`';
  return s;
}

std::string struct_with_elements(std::string_view name, std::size_t count) {
  std::string s = "struct ";
  s += name;
  s += " with ";
  s += count_text(count);
  s += count == 1 ? " element" : " elements";
  return s;
}

Result<void> decode_value(Value v, double& out) {
  if (v.kind() != value::Kind::number) return Error{invalid_type(v, "f64")};
  out = v.number();
  return {};
}

Result<void> decode_value(Value v, std::string& out) {
  if (v.kind() != value::Kind::string) return Error{invalid_type(v, "a string")};
  std::string scratch;
  const std::string_view text = v.string(scratch);
  if (text.data() == scratch.data()) {
    out = std::move(scratch);
  } else {
    out.assign(text);
  }
  return {};
}

Result<void> decode_value(Value v, bool& out) {
  if (v.kind() != value::Kind::boolean) return Error{invalid_type(v, "a boolean")};
  out = v.boolean();
  return {};
}

Result<void> decode_value(Value v, std::uint64_t& out) {
  if (v.kind() != value::Kind::number) return Error{invalid_type(v, "u64")};
  switch (v.number_class()) {
    case value::NumberClass::unsigned_integer: out = v.unsigned_integer(); return {};
    case value::NumberClass::negative_integer: return Error{invalid_value(v, "u64")};
    case value::NumberClass::floating: break;
  }
  return Error{invalid_type(v, "u64")};
}

Result<void> decode_value(Value v, std::uint32_t& out) {
  if (v.kind() != value::Kind::number) return Error{invalid_type(v, "u32")};
  switch (v.number_class()) {
    case value::NumberClass::unsigned_integer: {
      const std::uint64_t u = v.unsigned_integer();
      if (u > std::numeric_limits<std::uint32_t>::max()) return Error{invalid_value(v, "u32")};
      out = static_cast<std::uint32_t>(u);
      return {};
    }
    case value::NumberClass::negative_integer: return Error{invalid_value(v, "u32")};
    case value::NumberClass::floating: break;
  }
  return Error{invalid_type(v, "u32")};
}

Result<void> decode_value(Value v, std::int64_t& out) {
  if (v.kind() != value::Kind::number) return Error{invalid_type(v, "i64")};
  switch (v.number_class()) {
    case value::NumberClass::unsigned_integer: {
      const std::uint64_t u = v.unsigned_integer();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Error{invalid_value(v, "i64")};
      }
      out = static_cast<std::int64_t>(u);
      return {};
    }
    case value::NumberClass::negative_integer: out = v.negative_integer(); return {};
    case value::NumberClass::floating: break;
  }
  return Error{invalid_type(v, "i64")};
}

}  // namespace pv::model
