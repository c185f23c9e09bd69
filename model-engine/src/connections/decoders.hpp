// Table-driven decoding of engine input records from any value backend.
//
// A record type R becomes decodable by specialising RecordTraits<R> with its name and its
// field table, in field order:
//
//   template <> struct RecordTraits<Segment> {
//     static constexpr std::string_view name = "Segment";
//     static constexpr std::array fields = {
//         field<&Segment::x1>("x1"), field<&Segment::y1>("y1"), ...};
//   };
//
// Member types decode by `decode_value` overloads: double ("f64"), std::string, bool,
// std::uint32_t / std::uint64_t / std::int64_t (JSON integers only), std::optional<T>
// (null or, in a record, an absent key = none), std::vector<T> (a sequence),
// std::pair<A, B> ("a tuple of size 2"), StringMap<T> (an object), and every record with
// RecordTraits. A field is Presence::required (absent key -> "missing field `k`"),
// Presence::optional (absent = default-constructed member, normally an empty optional) or
// Presence::defaulted (absent key, or a missing trailing element in the array form, leaves
// the member's default; null is decoded as the member type, so it is refused unless the
// type itself takes null).
//
// Object form: members are visited in the order the backend presents them; each known key
// is decoded when visited (so a bad value is reported before any missing field), a key seen
// twice is "duplicate field `k`", unknown keys are skipped without looking at their values,
// and missing fields are checked after the walk in field order. Array form: exactly one
// element per field, decoded in order. The first error ends the whole decode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pv/value/result.hpp"
#include "pv/value/value.hpp"

namespace pv::model {

using value::Error;
using value::Result;
using value::Value;

template <class T>
using StringMap = std::map<std::string, T, std::less<>>;

enum class Presence : std::uint8_t { required, optional, defaulted };

template <class R>
struct Field {
  std::string_view key;
  Presence presence;
  Result<void> (*decode)(Value v, R& record);
};

template <class R>
struct RecordTraits;  // specialised per record: name, fields

// --- error texts, in one place -------------------------------------------------------------

std::string invalid_type(Value found, std::string_view expected);
std::string invalid_value(Value found, std::string_view expected);
std::string invalid_length(std::size_t n, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
// "struct X with K elements" (" element" for one field).
std::string struct_with_elements(std::string_view name, std::size_t count);
inline constexpr std::string_view kFewerElements = "fewer elements in array";

// --- primitive decoders ----------------------------------------------------------------------

Result<void> decode_value(Value v, double& out);
Result<void> decode_value(Value v, std::string& out);
Result<void> decode_value(Value v, bool& out);
Result<void> decode_value(Value v, std::uint32_t& out);
Result<void> decode_value(Value v, std::uint64_t& out);
Result<void> decode_value(Value v, std::int64_t& out);

// Declared together so that each can name the others whatever the nesting.
template <class R>
  requires requires { RecordTraits<R>::fields; }
Result<void> decode_value(Value v, R& out);
template <class T>
Result<void> decode_value(Value v, std::optional<T>& out);
template <class T>
Result<void> decode_value(Value v, std::vector<T>& out);
template <class A, class B>
Result<void> decode_value(Value v, std::pair<A, B>& out);
template <class T>
Result<void> decode_value(Value v, StringMap<T>& out);

template <class T>
Result<void> decode_value(Value v, std::optional<T>& out) {
  if (v.is_nullish()) {
    out.reset();
    return {};
  }
  T inner{};
  PV_TRY(decode_value(v, inner));
  out = std::move(inner);
  return {};
}

// A script array's length is not a count of stored elements (a sparse array of 2^32 - 1 holes
// is a few bytes), so the up-front reservation is bounded; beyond it the list grows as read.
inline constexpr std::size_t kListReserveLimit = 4096;

template <class T>
Result<void> decode_value(Value v, std::vector<T>& out) {
  if (v.kind() != value::Kind::array) return Error{invalid_type(v, "a sequence")};
  const std::size_t n = v.array_size();
  out.clear();
  out.reserve(n < kListReserveLimit ? n : kListReserveLimit);
  for (std::size_t i = 0; i < n; ++i) {
    T element{};
    PV_TRY(decode_value(v[i], element));
    out.push_back(std::move(element));
  }
  return {};
}

template <class A, class B>
Result<void> decode_value(Value v, std::pair<A, B>& out) {
  if (v.kind() != value::Kind::array) return Error{invalid_type(v, "a tuple of size 2")};
  const std::size_t n = v.array_size();
  if (n < 1) return Error{invalid_length(0, "a tuple of size 2")};
  PV_TRY(decode_value(v[0], out.first));
  if (n < 2) return Error{invalid_length(1, "a tuple of size 2")};
  PV_TRY(decode_value(v[1], out.second));
  if (n > 2) return Error{invalid_length(n, kFewerElements)};
  return {};
}

template <class T>
Result<void> decode_value(Value v, StringMap<T>& out) {
  if (v.kind() != value::Kind::object) return Error{invalid_type(v, "a map")};
  out.clear();
  Result<void> status;
  v.for_each_member([&](std::string_view key, Value member) {
    T decoded{};
    status = decode_value(member, decoded);
    if (!status.ok()) return false;
    out.insert_or_assign(std::string(key), std::move(decoded));  // a repeated key: last wins
    return true;
  });
  return status;
}

// --- the record decoder ----------------------------------------------------------------------

template <class R, auto Member>
Result<void> decode_member(Value v, R& record) {
  return decode_value(v, record.*Member);
}

namespace detail {
template <class M>
struct member_class;
template <class C, class T>
struct member_class<T C::*> {
  using type = C;
};
}  // namespace detail

template <auto Member>
constexpr Field<typename detail::member_class<decltype(Member)>::type> field(
    std::string_view key, Presence presence = Presence::required) {
  using R = typename detail::member_class<decltype(Member)>::type;
  return Field<R>{key, presence, &decode_member<R, Member>};
}

template <class R, std::size_t N>
Result<void> decode_record(Value v, R& out, std::string_view name, const std::array<Field<R>, N>& fields) {
  static_assert(N <= 64, "the seen-field mask holds 64 fields");
  switch (v.kind()) {
    case value::Kind::object: {
      std::uint64_t seen = 0;
      Result<void> status;
      v.for_each_member([&](std::string_view key, Value member) {
        for (std::size_t i = 0; i < N; ++i) {
          if (fields[i].key != key) continue;
          // A script backend's undefined member counts as an absent key.
          if (member.is_undefined()) return true;
          const std::uint64_t bit = std::uint64_t{1} << i;
          if ((seen & bit) != 0) {
            status = Error{duplicate_field(key)};
            return false;
          }
          seen |= bit;
          status = fields[i].decode(member, out);
          return status.ok();
        }
        return true;
      });
      PV_TRY(std::move(status));
      for (std::size_t i = 0; i < N; ++i) {
        if ((seen & (std::uint64_t{1} << i)) == 0 && fields[i].presence == Presence::required) {
          return Error{missing_field(fields[i].key)};
        }
      }
      return {};
    }
    case value::Kind::array: {
      const std::size_t n = v.array_size();
      for (std::size_t i = 0; i < N; ++i) {
        if (i >= n) {
          if (fields[i].presence == Presence::defaulted) continue;
          return Error{invalid_length(n, struct_with_elements(name, N))};
        }
        PV_TRY(fields[i].decode(v[i], out));
      }
      if (n > N) return Error{invalid_length(n, kFewerElements)};
      return {};
    }
    default: return Error{invalid_type(v, "struct " + std::string(name))};
  }
}

template <class R>
  requires requires { RecordTraits<R>::fields; }
Result<void> decode_value(Value v, R& out) {
  // Into a fresh record, so that fields left out take the record type's defaults.
  R fresh{};
  PV_TRY(decode_record(v, fresh, RecordTraits<R>::name, RecordTraits<R>::fields));
  out = std::move(fresh);
  return {};
}

template <class T>
Result<T> decode(Value v) {
  T out{};
  PV_TRY(decode_value(v, out));
  return out;
}

}  // namespace pv::model
