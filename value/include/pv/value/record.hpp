// Records as field tables: one table per record reads it from any value backend and writes it
// to any builder, with the converter's texts in one place (src/record.cpp).
//
// A record type R is described by a traits class with its name and its fields, in order:
//
//   template <> struct RecordTraits<Segment> {
//     static constexpr std::string_view name = "Segment";
//     static constexpr std::array fields = {
//         field<&Segment::x1>("x1"), field<&Segment::y1>("y1", Presence::defaulted), ...};
//   };
//
// The traits class is a specialisation either of pv::value::RecordTraits or of the
// RecordTraits template of the record's own namespace, declared there once with
// PV_VALUE_RECORD_NAMESPACE() (found by argument-dependent lookup). Enums work the same way
// with EnumTraits: `name` and `variants` = {variant("Name", E::value), ...}.
//
// Member types: double ("f64"), std::string, bool, std::uint32_t / std::uint64_t /
// std::int64_t (integers only), Index (a whole script number, "usize"), std::optional<T> (null
// or, in a record, an absent key = none), std::vector<T> (a sequence), std::pair<A, B> ("a tuple
// of size 2"), StringMap<T> (an object), enums with EnumTraits (the variant's name), and every
// record. A field is Presence::required (absent key -> "missing field `k`"), optional (absent =
// the default-constructed member, normally an empty optional) or defaulted (absent key, or a
// missing trailing element in the array form, leaves the member's default; null is decoded as
// the member type, so it is refused unless the type itself takes null).
//
// Object form: members are visited in the order the backend presents them; each known key is
// decoded when visited (so a bad value is reported before any missing field), a key seen twice
// is "duplicate field `k`", unknown keys are skipped without looking at their values (unless the
// traits name an `unknown_member` function: `refuse_unknown<R>` refuses them as "unknown field
// `k`", a function of the record's own may keep them), and missing fields are checked after the
// walk in field order. Array form (unless the traits say `object_only = true`): exactly one
// element per field, decoded in order. Any other value is "invalid type: ..., expected struct
// <name>" (or the traits' `expecting` text). The first error ends the whole decode.
//
// Writing: encode_value(builder, x) writes numbers, texts, flags, lists, maps (objects), enums
// (their names), optionals (null when empty; a field marked Write::skip_if_empty is left out
// instead) and records as objects in field order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "pv/value/result.hpp"
#include "pv/value/value.hpp"

namespace pv::value {

template <class T>
using StringMap = std::map<std::string, T, std::less<>>;

enum class Presence : std::uint8_t { required, optional, defaulted };
enum class Write : std::uint8_t { always, skip_if_empty };

// A whole number given as a script number, read as an index or a count.
struct Index {
  std::size_t value = 0;
  constexpr operator std::size_t() const noexcept { return value; }  // NOLINT: an index is a size
};

// A walk over a decoded value: every number and text with the path that leads to it. A record's
// field is entered with its key, a list's element with its index, a map's member with its key.
// A walker may rewrite a text in place (a spelling to its one meaning); an enum's value, which the
// decoder has checked already, is shown by its name.
class Walker {
 public:
  Walker() = default;
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;
  virtual ~Walker() = default;
  virtual void enter_record(std::string_view name) = 0;
  virtual void leave_record() = 0;
  virtual void enter_field(std::string_view key) = 0;
  virtual void enter_index(std::size_t i) = 0;
  virtual void enter_member(std::string_view key) = 0;
  virtual void leave() = 0;  // a field, an index or a member
  virtual void number(double x) = 0;
  virtual void text(std::string& s) = 0;
  virtual void variant(std::string_view name) = 0;
  virtual void absent() = 0;  // an empty optional
};

// What a record's fields hold, without a value: for a test that every number has a rule. A member
// type with a reader of its own (not a record) takes part through functions of its namespace:
//   void pv_walk(Walker&, T&);  void pv_describe(Describer&, const T*);
class Describer {
 public:
  Describer() = default;
  Describer(const Describer&) = delete;
  Describer& operator=(const Describer&) = delete;
  virtual ~Describer() = default;
  // False when the record was described already (records may nest themselves).
  virtual bool enter_record(std::string_view name) = 0;
  virtual void leave_record() = 0;
  virtual void enter_field(std::string_view key) = 0;
  virtual void leave_field() = 0;
  virtual void number(bool integer) = 0;
  // A text field (std::string); an enum's names are the decoder's to check and are not shown.
  virtual void text() = 0;
  // A member type with a reader of its own, which the walk cannot see into.
  virtual void opaque() = 0;
};

template <class R>
struct Field {
  std::string_view key;
  Presence presence;
  Result<void> (*decode)(Value v, R& record);
  void (*encode)(Builder& out, const R& record);
  bool (*empty)(const R& record);  // for Write::skip_if_empty; nullptr: never empty
  void (*walk)(Walker& w, R& record) = nullptr;  // nullptr: nothing to walk
  void (*describe)(Describer& d) = nullptr;
};

template <class R>
struct RecordTraits;  // specialised per record: name, fields
template <class E>
struct EnumTraits;  // specialised per enum: name, variants

template <class E>
struct Variant {
  std::string_view name;
  E value;
};
template <class E>
constexpr Variant<E> variant(std::string_view name, E value) {
  return Variant<E>{name, value};
}

// --- error texts, in one place -------------------------------------------------------------

std::string invalid_type(Value found, std::string_view expected);
std::string invalid_value(Value found, std::string_view expected);
std::string invalid_length(std::size_t n, std::string_view expected);
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string unknown_variant(std::string_view found, const std::string_view* names, std::size_t count);
// "struct X with K elements" (" element" for one field).
std::string struct_with_elements(std::string_view name, std::size_t count);
// The same texts for a reader that names the found value its own way ("string", "sequence").
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
// A key that a closed record does not take.
std::string unknown_field(std::string_view key);
inline constexpr std::string_view kFewerElements = "fewer elements in array";
inline constexpr std::string_view kSingleKeyMap = "map with a single key";

// --- where a type's traits are found ---------------------------------------------------------

namespace detail {
template <class R>
concept HasValueRecordTraits = requires { RecordTraits<R>::fields; };
template <class R>
concept HasLocalRecordTraits = requires(R* r) { pv_record_traits(r); };
template <class E>
concept HasValueEnumTraits = requires { EnumTraits<E>::variants; };
template <class E>
concept HasLocalEnumTraits = requires(E* e) { pv_enum_traits(e); };

template <class R>
struct record_traits_of {
  using type = RecordTraits<R>;
};
template <class R>
  requires(!HasValueRecordTraits<R> && HasLocalRecordTraits<R>)
struct record_traits_of<R> {
  using type = decltype(pv_record_traits(static_cast<R*>(nullptr)));
};
template <class E>
struct enum_traits_of {
  using type = EnumTraits<E>;
};
template <class E>
  requires(!HasValueEnumTraits<E> && HasLocalEnumTraits<E>)
struct enum_traits_of<E> {
  using type = decltype(pv_enum_traits(static_cast<E*>(nullptr)));
};
}  // namespace detail

template <class R>
concept Record = detail::HasValueRecordTraits<R> || detail::HasLocalRecordTraits<R>;
template <class E>
concept Enum = std::is_enum_v<E> && (detail::HasValueEnumTraits<E> || detail::HasLocalEnumTraits<E>);

template <Record R>
using TraitsOf = typename detail::record_traits_of<R>::type;
template <Enum E>
using EnumTraitsOf = typename detail::enum_traits_of<E>::type;

template <class R>
constexpr bool object_only() {
  if constexpr (requires { TraitsOf<R>::object_only; }) {
    return TraitsOf<R>::object_only;
  } else {
    return false;
  }
}

// --- primitive decoders ----------------------------------------------------------------------

Result<void> decode_value(Value v, double& out);
Result<void> decode_value(Value v, std::string& out);
Result<void> decode_value(Value v, bool& out);
Result<void> decode_value(Value v, std::uint8_t& out);
Result<void> decode_value(Value v, std::uint32_t& out);
Result<void> decode_value(Value v, std::uint64_t& out);
Result<void> decode_value(Value v, std::int64_t& out);
Result<void> decode_value(Value v, Index& out);

// Declared together so that each can name the others whatever the nesting.
template <Record R>
Result<void> decode_value(Value v, R& out);
template <Enum E>
Result<void> decode_value(Value v, E& out);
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
  if (v.kind() != Kind::array) return Error{invalid_type(v, "a sequence")};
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
  if (v.kind() != Kind::array) return Error{invalid_type(v, "a tuple of size 2")};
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
  if (v.kind() != Kind::object) return Error{invalid_type(v, "a map")};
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

// A unit variant is its name as a string. The enum's name is used in "expected enum X".
template <Enum E>
Result<void> decode_value(Value v, E& out) {
  using Traits = EnumTraitsOf<E>;
  if (v.kind() != Kind::string) return Error{invalid_type(v, "enum " + std::string(Traits::name))};
  std::string scratch;
  const std::string_view text = v.string(scratch);
  for (const auto& var : Traits::variants) {
    if (var.name == text) {
      out = var.value;
      return {};
    }
  }
  std::array<std::string_view, std::size(Traits::variants)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = Traits::variants[i].name;
  return Error{unknown_variant(text, names.data(), names.size())};
}

// A variant that carries data: the variant's name as a string (a unit variant), or an object
// with exactly one key, the variant's name, whose value is the payload. `names` are the enum's
// variants; the answer is the index of the one given and its payload (undefined for a name).
struct TaggedVariant {
  std::size_t index = 0;
  std::string name;
  std::optional<Value> payload;
};
Result<TaggedVariant> decode_tagged(Value v, std::string_view enum_name, const std::string_view* names,
                                    std::size_t count);
template <std::size_t N>
Result<TaggedVariant> decode_tagged(Value v, std::string_view enum_name,
                                    const std::array<std::string_view, N>& names) {
  return decode_tagged(v, enum_name, names.data(), N);
}

// --- primitive encoders ----------------------------------------------------------------------

inline void encode_value(Builder& out, double x) { out.number(x); }
inline void encode_value(Builder& out, const std::string& s) { out.string(s); }
inline void encode_value(Builder& out, std::string_view s) { out.string(s); }
inline void encode_value(Builder& out, const char* s) { out.string(s); }
inline void encode_value(Builder& out, bool b) { out.boolean(b); }
inline void encode_value(Builder& out, std::uint32_t x) { out.unsigned_integer(x); }
inline void encode_value(Builder& out, std::uint64_t x) { out.unsigned_integer(x); }
inline void encode_value(Builder& out, std::int64_t x) { out.integer(x); }
inline void encode_value(Builder& out, Index x) { out.unsigned_integer(x.value); }
inline void encode_value(Builder& out, std::nullptr_t) { out.null(); }

template <Record R>
void encode_value(Builder& out, const R& record);
template <Enum E>
void encode_value(Builder& out, E e);
template <class T>
  requires requires(Builder& b, const T& t) { encode_value(b, t); }
void encode_value(Builder& out, const std::optional<T>& x);
template <class T>
  requires requires(Builder& b, const T& t) { encode_value(b, t); }
void encode_value(Builder& out, const std::vector<T>& list);
template <class A, class B>
  requires requires(Builder& b, const A& a, const B& c) {
    encode_value(b, a);
    encode_value(b, c);
  }
void encode_value(Builder& out, const std::pair<A, B>& pair);
template <class T>
  requires requires(Builder& b, const T& t) { encode_value(b, t); }
void encode_value(Builder& out, const StringMap<T>& map);

template <class T>
  requires requires(Builder& b, const T& t) { encode_value(b, t); }
void encode_value(Builder& out, const std::optional<T>& x) {
  if (x) {
    encode_value(out, *x);
  } else {
    out.null();
  }
}

template <class T>
  requires requires(Builder& b, const T& t) { encode_value(b, t); }
void encode_value(Builder& out, const std::vector<T>& list) {
  out.begin_array();
  for (const T& e : list) encode_value(out, e);
  out.end_array();
}

template <class A, class B>
  requires requires(Builder& b, const A& a, const B& c) {
    encode_value(b, a);
    encode_value(b, c);
  }
void encode_value(Builder& out, const std::pair<A, B>& pair) {
  out.begin_array();
  encode_value(out, pair.first);
  encode_value(out, pair.second);
  out.end_array();
}

template <class T>
  requires requires(Builder& b, const T& t) { encode_value(b, t); }
void encode_value(Builder& out, const StringMap<T>& map) {
  out.begin_object();
  for (const auto& [key, member] : map) {
    out.key(key);
    encode_value(out, member);
  }
  out.end_object();
}

template <Enum E>
void encode_value(Builder& out, E e) {
  for (const auto& var : EnumTraitsOf<E>::variants) {
    if (var.value == e) {
      out.string(var.name);
      return;
    }
  }
  out.null();
}

// --- the record decoder and encoder ----------------------------------------------------------

template <class R, auto Member>
Result<void> decode_member(Value v, R& record) {
  return decode_value(v, record.*Member);
}
template <class R, auto Member>
void encode_member(Builder& out, const R& record) {
  encode_value(out, record.*Member);
}
template <class R, auto Member>
void walk_member(Walker& w, R& record) {
  walk_value(w, record.*Member);
}
template <class R, auto Member>
void describe_member(Describer& d) {
  describe_type<std::remove_cvref_t<decltype(std::declval<const R&>().*Member)>>(d);
}
template <class R, auto Member>
bool member_empty(const R& record) {
  using M = std::remove_cvref_t<decltype(record.*Member)>;
  if constexpr (requires(const M& m) { m.has_value(); }) {
    return !(record.*Member).has_value();
  } else if constexpr (requires(const M& m) { m.empty(); }) {
    return (record.*Member).empty();
  } else {
    return false;
  }
}

namespace detail {
template <class T>
struct is_optional_t : std::false_type {};
template <class T>
struct is_optional_t<std::optional<T>> : std::true_type {};
template <class T>
struct is_vector_t : std::false_type {};
template <class T>
struct is_vector_t<std::vector<T>> : std::true_type {};
template <class T>
struct is_pair_t : std::false_type {};
template <class A, class B>
struct is_pair_t<std::pair<A, B>> : std::true_type {};
template <class T>
struct is_map_t : std::false_type {};
template <class T>
struct is_map_t<StringMap<T>> : std::true_type {};
}  // namespace detail

template <class T>
void walk_value(Walker& w, T& x);
template <class T>
void describe_type(Describer& d);

template <class T>
void walk_value(Walker& w, T& x) {
  static_assert(!std::is_const_v<T>, "a walk may rewrite texts: walk a value of your own");
  if constexpr (std::is_same_v<T, bool>) {
    (void)w;
    (void)x;
  } else if constexpr (std::is_same_v<T, double> || std::is_integral_v<T>) {
    w.number(static_cast<double>(x));
  } else if constexpr (std::is_same_v<T, Index>) {
    w.number(static_cast<double>(x.value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.text(x);
  } else if constexpr (detail::is_optional_t<T>::value) {
    if (x) {
      walk_value(w, *x);
    } else {
      w.absent();
    }
  } else if constexpr (detail::is_vector_t<T>::value) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      w.enter_index(i);
      walk_value(w, x[i]);
      w.leave();
    }
  } else if constexpr (detail::is_pair_t<T>::value) {
    w.enter_index(0);
    walk_value(w, x.first);
    w.leave();
    w.enter_index(1);
    walk_value(w, x.second);
    w.leave();
  } else if constexpr (detail::is_map_t<T>::value) {
    for (auto& [key, member] : x) {
      w.enter_member(key);
      walk_value(w, member);
      w.leave();
    }
  } else if constexpr (Enum<T>) {
    for (const auto& var : EnumTraitsOf<T>::variants) {
      if (var.value == x) w.variant(var.name);
    }
  } else if constexpr (Record<T>) {
    w.enter_record(TraitsOf<T>::name);
    for (const auto& f : TraitsOf<T>::fields) {
      if (f.walk == nullptr) continue;
      w.enter_field(f.key);
      f.walk(w, x);
      w.leave();
    }
    w.leave_record();
  } else if constexpr (requires { pv_walk(w, x); }) {
    pv_walk(w, x);  // a type with a reader of its own walks itself
  } else {
    (void)w;
    (void)x;  // nothing to walk: described as opaque
  }
}

template <class T>
void describe_type(Describer& d) {
  if constexpr (std::is_same_v<T, bool> || Enum<T>) {
    (void)d;
  } else if constexpr (std::is_same_v<T, std::string>) {
    d.text();
  } else if constexpr (std::is_same_v<T, double>) {
    d.number(false);
  } else if constexpr (std::is_integral_v<T> || std::is_same_v<T, Index>) {
    d.number(true);
  } else if constexpr (detail::is_map_t<T>::value) {
    describe_type<typename T::mapped_type>(d);
  } else if constexpr (detail::is_optional_t<T>::value || detail::is_vector_t<T>::value) {
    describe_type<typename T::value_type>(d);
  } else if constexpr (detail::is_pair_t<T>::value) {
    describe_type<typename T::first_type>(d);
    describe_type<typename T::second_type>(d);
  } else if constexpr (Record<T>) {
    if (!d.enter_record(TraitsOf<T>::name)) return;
    for (const auto& f : TraitsOf<T>::fields) {
      if (f.describe == nullptr) continue;
      d.enter_field(f.key);
      f.describe(d);
      d.leave_field();
    }
    d.leave_record();
  } else if constexpr (requires { pv_describe(d, static_cast<const T*>(nullptr)); }) {
    pv_describe(d, static_cast<const T*>(nullptr));
  } else {
    d.opaque();
  }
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
    std::string_view key, Presence presence = Presence::required, Write write = Write::always) {
  using R = typename detail::member_class<decltype(Member)>::type;
  using M = std::remove_cvref_t<decltype(std::declval<const R&>().*Member)>;
  // A member type that is only ever read (an input's variant) has no writer.
  void (*encode)(Builder&, const R&) = nullptr;
  if constexpr (requires(Builder& b, const M& m) { encode_value(b, m); }) encode = &encode_member<R, Member>;
  return Field<R>{key,
                  presence,
                  &decode_member<R, Member>,
                  encode,
                  write == Write::skip_if_empty ? &member_empty<R, Member> : nullptr,
                  &walk_member<R, Member>,
                  &describe_member<R, Member>};
}
// A key that may be left out (the member keeps its default).
template <auto Member>
constexpr auto defaulted(std::string_view key) {
  return field<Member>(key, Presence::defaulted);
}
// A key whose absence (or null) leaves an empty optional.
template <auto Member>
constexpr auto optional(std::string_view key) {
  return field<Member>(key, Presence::optional);
}

// What a record does with a member whose key is not in its table.
template <class R>
using UnknownMember = Result<void> (*)(std::string_view key, Value v, R& out);
template <class R>
Result<void> refuse_unknown(std::string_view key, Value, R&) {
  return Error{unknown_field(key)};
}

template <class R, std::size_t N>
Result<void> decode_record(Value v, R& out, std::string_view name, const std::array<Field<R>, N>& fields,
                           bool array_form = true, std::type_identity_t<UnknownMember<R>> unknown = nullptr,
                           std::string_view expecting = {}) {
  static_assert(N <= 64, "the seen-field mask holds 64 fields");
  switch (v.kind()) {
    case Kind::object: {
      std::uint64_t seen = 0;
      Result<void> status;
      // Callers send a record's keys in a stable order, mostly the table's: the field after the
      // last one found is tried first, then the table from its start.
      std::size_t next = 0;
      v.for_each_member([&](std::string_view key, Value member) {
        const auto matches = [&](std::size_t i) {
          const std::string_view k = fields[i].key;
          return k.size() == key.size() && (k.empty() || (k[0] == key[0] && k == key));
        };
        std::size_t found = N;
        if (next < N && matches(next)) {
          found = next;
        } else {
          for (std::size_t i = 0; i < N; ++i) {
            if (matches(i)) {
              found = i;
              break;
            }
          }
        }
        if (found < N) {
          const std::size_t i = found;
          next = i + 1;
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
        if (unknown == nullptr) return true;
        status = unknown(key, member, out);
        return status.ok();
      });
      PV_TRY(std::move(status));
      for (std::size_t i = 0; i < N; ++i) {
        if ((seen & (std::uint64_t{1} << i)) == 0 && fields[i].presence == Presence::required) {
          return Error{missing_field(fields[i].key)};
        }
      }
      return {};
    }
    case Kind::array: {
      if (!array_form) break;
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
    default: break;
  }
  if (!expecting.empty()) return Error{invalid_type(v, expecting)};
  return Error{invalid_type(v, "struct " + std::string(name))};
}

template <Record R>
Result<void> decode_value(Value v, R& out) {
  using Traits = TraitsOf<R>;
  UnknownMember<R> unknown = nullptr;
  if constexpr (requires { Traits::unknown_member; }) unknown = Traits::unknown_member;
  std::string_view expecting;
  if constexpr (requires { Traits::expecting; }) expecting = Traits::expecting;
  // Into a fresh record, so that fields left out take the record type's defaults.
  R fresh{};
  PV_TRY(decode_record(v, fresh, Traits::name, Traits::fields, !object_only<R>(), unknown, expecting));
  out = std::move(fresh);
  return {};
}

template <Record R>
void encode_value(Builder& out, const R& record) {
  out.begin_object();
  for (const auto& f : TraitsOf<R>::fields) {
    if (f.empty != nullptr && f.empty(record)) continue;
    out.key(f.key);
    if (f.encode != nullptr) {
      f.encode(out, record);
    } else {
      out.null();
    }
  }
  out.end_object();
}

template <class T>
Result<T> decode(Value v) {
  T out{};
  PV_TRY(decode_value(v, out));
  return out;
}

}  // namespace pv::value

// Declares, in the namespace where it stands, the RecordTraits and EnumTraits templates that
// the records of that namespace specialise, and the hooks through which pv::value finds them.
#define PV_VALUE_RECORD_NAMESPACE()                                           \
  template <class R>                                                          \
  struct RecordTraits;                                                        \
  template <class E>                                                          \
  struct EnumTraits;                                                          \
  template <class R>                                                          \
    requires requires { RecordTraits<R>::fields; }                            \
  RecordTraits<R> pv_record_traits(R*);                                       \
  template <class E>                                                          \
    requires requires { EnumTraits<E>::variants; }                            \
  EnumTraits<E> pv_enum_traits(E*)
