/*
 * Decodes Values into plain C++ types and words the errors for those it refuses. Each decoder
 * checks the kind first and the range after it: a wrong kind is reported as "invalid type", a
 * number of the right class that does not fit as "invalid value". The decode_value functions write
 * to their output only on success, so a caller's earlier value survives a refusal. The message
 * builders at the top share two small helpers and return the finished text, which the decoders
 * wrap in an Error.
 */
#include "pv/value/record.hpp"

#include <cmath>

#include <charconv>
#include <limits>

namespace pv::value {

namespace {

std::string count_text(std::size_t n) {
  // A 64-bit count has at most 20 digits, so the conversion cannot run out of room and its error
  // code can be ignored.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  return std::string(buf, end);
}

// "<text>`key`", the key between backticks.
std::string keyed(std::string_view text, std::string_view key) {
  std::string s(text);
  s += key;
  s += '`';
  return s;
}

// "<text><found>, expected <expected>".
std::string found_expected(std::string_view text, std::string_view found, std::string_view expected) {
  std::string s(text);
  s += found;
  s += ", expected ";
  s += expected;
  return s;
}

}  // namespace

std::string invalid_type(std::string_view found, std::string_view expected) {
  return found_expected("invalid type: ", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return found_expected("invalid value: ", found, expected);
}

// The value is named by its own backend, so the wording chosen for a view carries through to the
// error.
std::string invalid_type(Value found, std::string_view expected) { return invalid_type(describe(found), expected); }

std::string invalid_value(Value found, std::string_view expected) { return invalid_value(describe(found), expected); }

std::string invalid_length(std::size_t n, std::string_view expected) {
  return found_expected("invalid length ", count_text(n), expected);
}

std::string missing_field(std::string_view key) { return keyed("missing field `", key); }

std::string unknown_field(std::string_view key) { return keyed("unknown field `", key); }

std::string duplicate_field(std::string_view key) { return keyed("duplicate field `", key); }

// With no names the text ends in "expected nothing", with one in "expected `a`", with two in
// "expected one of `a`, `b`".
std::string unknown_variant(std::string_view found, const std::string_view* names, std::size_t count) {
  std::string s = "unknown variant `";
  s += found;
  s += "`, expected ";
  if (count == 0) return s + "nothing";
  s += count == 1 ? "" : "one of ";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) s += ", ";
    s += '`';
    s += names[i];
    s += '`';
  }
  return s;
}

std::string struct_with_elements(std::string_view name, std::size_t count) {
  std::string s = "struct ";
  s += name;
  s += " with ";
  s += count_text(count);
  // Only a count of 1 takes the singular; 0 gives "with 0 elements".
  s += count == 1 ? " element" : " elements";
  return s;
}

Result<void> decode_value(Value v, double& out) {
  if (v.kind() != Kind::number) return Error{invalid_type(v, "f64")};
  out = v.number();
  return {};
}

Result<void> decode_value(Value v, std::string& out) {
  if (v.kind() != Kind::string) return Error{invalid_type(v, "a string")};
  std::string scratch;
  const std::string_view text = v.string(scratch);
  // Equal addresses mean the backend built the text in scratch, so the buffer can be moved instead
  // of copied. The move takes the whole of scratch, so a backend that uses it must return all of
  // it. Otherwise the text lies in the backend's storage and has to be copied.
  if (text.data() == scratch.data()) {
    out = std::move(scratch);
  } else {
    out.assign(text);
  }
  return {};
}

Result<void> decode_value(Value v, bool& out) {
  if (v.kind() != Kind::boolean) return Error{invalid_type(v, "a boolean")};
  out = v.boolean();
  return {};
}

namespace {

// An integer that fits U, named `type` in its errors.
template <class U>
Result<void> decode_unsigned(Value v, U& out, std::string_view type) {
  // For a u8, 255 is stored, 256 and -1 are invalid values, and 2.0 is an invalid type: the
  // number's class counts, not whether it happens to be whole.
  if (v.kind() != Kind::number) return Error{invalid_type(v, type)};
  switch (v.number_class()) {
    case NumberClass::unsigned_integer: {
      const std::uint64_t u = v.unsigned_integer();
      // Checked before the cast, which would otherwise silently drop the high bits and turn 256
      // into 0.
      if (u > std::numeric_limits<U>::max()) return Error{invalid_value(v, type)};
      out = static_cast<U>(u);
      return {};
    }
    case NumberClass::negative_integer: return Error{invalid_value(v, type)};
    case NumberClass::floating: break;
  }
  return Error{invalid_type(v, type)};
}

}  // namespace

Result<void> decode_value(Value v, std::uint32_t& out) { return decode_unsigned(v, out, "u32"); }

Result<void> decode_value(Value v, std::uint8_t& out) { return decode_unsigned(v, out, "u8"); }

Result<void> decode_value(Value v, std::uint64_t& out) { return decode_unsigned(v, out, "u64"); }

Result<void> decode_value(Value v, std::int64_t& out) {
  if (v.kind() != Kind::number) return Error{invalid_type(v, "i64")};
  switch (v.number_class()) {
    case NumberClass::unsigned_integer: {
      const std::uint64_t u = v.unsigned_integer();
      // Compared as unsigned, because 9223372036854775808 would already have turned negative after
      // a cast to the signed type.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Error{invalid_value(v, "i64")};
      }
      out = static_cast<std::int64_t>(u);
      return {};
    }
    case NumberClass::negative_integer: out = v.negative_integer(); return {};
    case NumberClass::floating: break;
  }
  return Error{invalid_type(v, "i64")};
}

// More lenient than the other integer decoders: a whole floating value is accepted, so 3.0 gives
// 3, while 3.5 and -1 are invalid values.
Result<void> decode_value(Value v, Index& out) {
  if (v.kind() != Kind::number) return Error{invalid_type(v, "usize")};
  if (v.number_class() == NumberClass::unsigned_integer) {
    out.value = static_cast<std::size_t>(v.unsigned_integer());
    return {};
  }
  // Floating and negative numbers both arrive here. The negated comparison below also refuses NaN,
  // for which every ordered comparison is false; -0.0 passes and gives 0.
  const double x = v.number();
  // 2^53: every index a script number holds exactly.
  if (!(x >= 0.0) || x != std::floor(x) || x > 9007199254740992.0) return Error{invalid_value(v, "usize")};
  out.value = static_cast<std::size_t>(x);
  return {};
}

// Accepts a bare string "A", which leaves the payload at its default, or an object with one member
// {"A": 1}, whose value becomes the payload, still undecoded. The index is the name's position in
// names.
Result<TaggedVariant> decode_tagged(Value v, std::string_view enum_name, const std::string_view* names,
                                    std::size_t count) {
  TaggedVariant tagged;
  std::size_t members = 0;
  switch (v.kind()) {
    case Kind::string: tagged.name = v.string_copy(); break;
    case Kind::object:
      v.for_each_member([&](std::string_view key, Value member) {
        // The walk goes on after the first member so that the error can state the real count: {}
        // reports length 0, and three members report 3.
        if (++members == 1) {
          tagged.name.assign(key);
          tagged.payload = member;
        }
        return true;
      });
      if (members != 1) return Error{invalid_length(members, kSingleKeyMap)};
      break;
    default: return Error{invalid_type(v, "enum " + std::string(enum_name))};
  }
  // The first equal name wins, so a duplicate later in names is never chosen.
  for (std::size_t i = 0; i < count; ++i) {
    if (names[i] == tagged.name) {
      tagged.index = i;
      return tagged;
    }
  }
  return Error{unknown_variant(tagged.name, names, count)};
}

}  // namespace pv::value
