// The host functions a module imports from its JavaScript binding (import module "pv").
// A script value is a handle: an index into the binding's table of the values of the current
// call. Handles 0 to 3 are fixed: undefined, null, true, false. Every other handle is
// released when the call returns, so nothing here is ever freed by hand.
//
// Strings cross as UTF-8 in linear memory; the binding turns lone surrogates into U+FFFD on
// the way in and invalid bytes into U+FFFD on the way out.
#pragma once

#include <cstdint>

namespace pv::value::wasm::host {

using Ref = std::uint32_t;

inline constexpr Ref undefined_ref = 0;
inline constexpr Ref null_ref = 1;
inline constexpr Ref true_ref = 2;
inline constexpr Ref false_ref = 3;
inline constexpr Ref first_table_ref = 4;

// Kinds as the binding reports them; the order is that of pv::value::Kind.
inline constexpr std::int32_t kind_undefined = 0;
inline constexpr std::int32_t kind_null = 1;
inline constexpr std::int32_t kind_boolean = 2;
inline constexpr std::int32_t kind_number = 3;
inline constexpr std::int32_t kind_string = 4;
inline constexpr std::int32_t kind_array = 5;
inline constexpr std::int32_t kind_object = 6;

#define PV_WASM_HOST(name) __attribute__((import_module("pv"), import_name(#name)))

extern "C" {
// Reading.
PV_WASM_HOST(kind) std::int32_t pv_host_kind(Ref v);
// The kind, and for a number also its value, written at `out` (8-byte aligned).
PV_WASM_HOST(kind_number) std::int32_t pv_host_kind_number(Ref v, double* out);
PV_WASM_HOST(number) double pv_host_number(Ref v);
// Length of a string in UTF-16 code units: at most a third of its UTF-8 length.
PV_WASM_HOST(string_units) std::uint32_t pv_host_string_units(Ref v);
// Writes at most `capacity` bytes of the string's UTF-8 form at `out`; returns the count.
PV_WASM_HOST(string_utf8) std::uint32_t pv_host_string_utf8(Ref v, char* out, std::uint32_t capacity);
PV_WASM_HOST(array_length) std::uint32_t pv_host_array_length(Ref v);
PV_WASM_HOST(array_get) Ref pv_host_array_get(Ref v, std::uint32_t index);
// An array of the object's own enumerable string keys, in property order.
PV_WASM_HOST(object_keys) Ref pv_host_object_keys(Ref v);
// One crossing per text where the buffer is large enough: the whole UTF-8 form of the string
// (string_into) or of element `index` of a key array from object_keys (key_into) at `out`,
// and its size; no_fit, with `out` in any state, when it needs more than `capacity` bytes.
inline constexpr std::uint32_t no_fit = 0xffffffffU;
PV_WASM_HOST(string_into) std::uint32_t pv_host_string_into(Ref v, char* out, std::uint32_t capacity);
PV_WASM_HOST(key_into) std::uint32_t pv_host_key_into(Ref keys, std::uint32_t index, char* out, std::uint32_t capacity);
// The value of member keys[index] of `object`.
PV_WASM_HOST(member_get) Ref pv_host_member_get(Ref object, Ref keys, std::uint32_t index);
// Every member of an object (members_into) or element of an array (elements_into) in one
// crossing, at `out` (8-byte aligned): a header whose first word is the count, then one
// BulkEntry per value, then the texts. Answers the bytes written, or no_fit with the bytes
// needed in the first word.
struct BulkEntry {
  double number;            // kind_number
  Ref ref;                  // the value's handle; 0 for a number or a text written here
  std::uint32_t kind;       // a kind_* or kind_unresolved
  std::uint32_t key;        // members: the key's UTF-8 at this address
  std::uint32_t key_size;
  std::uint32_t text;       // strings: the UTF-8 at this address, unless text_size is no_fit
  std::uint32_t text_size;
};
static_assert(sizeof(BulkEntry) == 32, "the binding writes 32-byte entries");
inline constexpr std::uint32_t bulk_header = 8;
// An object the binding could not classify (Array.isArray throws on a revoked proxy): the
// module asks `kind` when it needs to know.
inline constexpr std::uint32_t kind_unresolved = 7;
// The header's second word (members_into only) names the object's shape, its keys in order:
// no_shape when the keys are in the entries and the binding numbered nothing; a number with
// new_shape set when they are in the entries and are from now on that shape's; a bare number
// when the keys are those of a shape sent before, and the entries' key fields are unwritten.
// Numbers count up from 0 in each instance.
inline constexpr std::uint32_t no_shape = 0xffffffffU;
inline constexpr std::uint32_t new_shape = 0x80000000U;
PV_WASM_HOST(members_into) std::uint32_t pv_host_members_into(Ref object, void* out, std::uint32_t capacity);
PV_WASM_HOST(elements_into) std::uint32_t pv_host_elements_into(Ref array, void* out, std::uint32_t capacity);

// Building.
PV_WASM_HOST(new_string) Ref pv_host_new_string(const char* utf8, std::uint32_t size);
PV_WASM_HOST(new_error) Ref pv_host_new_error(const char* utf8, std::uint32_t size);
// A whole value from `count` words of build steps at `steps` and the numbers they take, in
// order, at `numbers` (8-byte aligned). A step is a word with its build_* code; a key or a
// text has its UTF-8 size in the next word and its bytes in the words after that.
inline constexpr std::uint32_t build_object = 0;
inline constexpr std::uint32_t build_array = 1;
inline constexpr std::uint32_t build_end = 2;
inline constexpr std::uint32_t build_key = 3;
inline constexpr std::uint32_t build_number = 4;
inline constexpr std::uint32_t build_string = 5;
inline constexpr std::uint32_t build_true = 6;
inline constexpr std::uint32_t build_false = 7;
inline constexpr std::uint32_t build_null = 8;
// A key or a text in the module's static data, which never changes: its address and size in
// the next two words, so that the binding makes its string once per instance.
inline constexpr std::uint32_t build_static_key = 9;
inline constexpr std::uint32_t build_static_string = 10;
inline constexpr std::uint32_t static_text_limit = 128;  // sizes below this only
// A key made at run time gets a number of the instance, sent with its text the first time
// (number, size, bytes in the next words) and alone afterwards (number in the next word).
inline constexpr std::uint32_t build_new_key = 11;
inline constexpr std::uint32_t build_known_key = 12;
PV_WASM_HOST(build) Ref pv_host_build(const std::uint32_t* steps, std::uint32_t count, const double* numbers);
}

#undef PV_WASM_HOST

}  // namespace pv::value::wasm::host
