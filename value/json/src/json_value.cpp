/*
 * Presents a parsed nlohmann::json tree as Values without copying it: a handle is the address of a
 * node, and each accessor turns it back into a pointer and reads the node in place. The accessors
 * test for the null handle and for the node's type, so a read of the wrong kind gives zero, false
 * or empty instead of throwing out of a noexcept function. view() picks the backend object that
 * matches the wanted wording, and members are built on that same object. viewed() goes the other
 * way and relies on the backend's address to tell that a handle is one of these pointers.
 */
#include "pv/value/json/json_value.hpp"

#include <bit>

#include "pv/value/json_text_writer.hpp"
#include "pv/value/record.hpp"

namespace pv::value::json {

namespace {

using nlohmann::json;

// Handle 0 stands for null (an out-of-range array element reads as null).
const json* node(Handle h) noexcept { return std::bit_cast<const json*>(static_cast<std::uintptr_t>(h.bits)); }
// The handle owns nothing: it dangles once the node is destroyed or moved, for instance when its
// parent array reallocates.
Handle handle_of(const json& j) noexcept {
  return Handle{static_cast<std::uint64_t>(std::bit_cast<std::uintptr_t>(&j))};
}

class JsonBackend final : public Backend {
 public:
  explicit constexpr JsonBackend(Describe describe) : describe_(describe) {}

  Kind kind(Handle h) const noexcept override {
    const json* j = node(h);
    if (j == nullptr) return Kind::null;
    switch (j->type()) {
      case json::value_t::null: return Kind::null;
      case json::value_t::boolean: return Kind::boolean;
      case json::value_t::number_integer:
      case json::value_t::number_unsigned:
      case json::value_t::number_float: return Kind::number;
      case json::value_t::string: return Kind::string;
      case json::value_t::array: return Kind::array;
      case json::value_t::object: return Kind::object;
      // The interface has no kind for these two: binary comes from formats such as CBOR, discarded
      // from a failed parse with exceptions turned off.
      case json::value_t::binary:
      case json::value_t::discarded: return Kind::undefined;
    }
    return Kind::undefined;
  }

  bool boolean(Handle h) const noexcept override {
    const json* j = node(h);
    const auto* b = j == nullptr ? nullptr : j->get_ptr<const json::boolean_t*>();
    return b != nullptr && *b;
  }

  // Parsed text stores 5 as unsigned, but a json built from a C++ int stores it as signed, so the
  // sign decides: both forms of 5 answer unsigned_integer.
  NumberClass number_class(Handle h) const noexcept override {
    const json* j = node(h);
    if (j == nullptr) return NumberClass::floating;
    if (j->is_number_unsigned()) return NumberClass::unsigned_integer;
    // get_ptr to the signed type accepts unsigned nodes too, so the unsigned test has to come
    // first; 18446744073709551615 read as signed would look like -1.
    if (const auto* i = j->get_ptr<const json::number_integer_t*>()) {
      return *i < 0 ? NumberClass::negative_integer : NumberClass::unsigned_integer;
    }
    return NumberClass::floating;
  }

  double number(Handle h) const noexcept override {
    const json* j = node(h);
    if (j == nullptr) return 0;
    // Unsigned before signed here as well. Above 2^53 the conversion rounds: 9007199254740993
    // becomes 9007199254740992.
    if (const auto* u = j->get_ptr<const json::number_unsigned_t*>()) return static_cast<double>(*u);
    if (const auto* i = j->get_ptr<const json::number_integer_t*>()) return static_cast<double>(*i);
    if (const auto* f = j->get_ptr<const json::number_float_t*>()) return *f;
    return 0.0;
  }

  std::uint64_t unsigned_integer(Handle h) const noexcept override {
    const json* j = node(h);
    if (j == nullptr) return 0;
    if (const auto* u = j->get_ptr<const json::number_unsigned_t*>()) return *u;
    if (const auto* i = j->get_ptr<const json::number_integer_t*>()) {
      // A negative integer gives 0 rather than wrapping to a huge value.
      return *i < 0 ? 0 : static_cast<std::uint64_t>(*i);
    }
    return 0;
  }

  // Meant for values that number_class() calls negative_integer; an unsigned node passes the
  // get_ptr below too, and one above 2^63-1 would come out negative.
  std::int64_t negative_integer(Handle h) const noexcept override {
    const json* j = node(h);
    if (j == nullptr) return 0;
    if (const auto* i = j->get_ptr<const json::number_integer_t*>()) return *i;
    return 0;
  }

  // The result points into the node's own string, so scratch stays untouched and the text lives as
  // long as the node.
  std::string_view string(Handle h, std::string& /*scratch*/) const noexcept override {
    const json* j = node(h);
    if (j == nullptr) return {};
    if (const auto* s = j->get_ptr<const json::string_t*>()) return *s;
    return {};
  }

  std::size_t array_size(Handle h) const noexcept override {
    const json* j = node(h);
    if (j == nullptr) return 0;
    if (const auto* a = j->get_ptr<const json::array_t*>()) return a->size();
    return 0;
  }

  Handle array_element(Handle h, std::size_t index) const noexcept override {
    const json* j = node(h);
    const auto* a = j == nullptr ? nullptr : j->get_ptr<const json::array_t*>();
    if (a == nullptr || index >= a->size()) return Handle{0};
    return handle_of(a->data()[index]);
  }

  bool for_each_member(Handle h, MemberVisitor& visitor) const noexcept override {
    const json* j = node(h);
    const auto* o = j == nullptr ? nullptr : j->get_ptr<const json::object_t*>();
    // A value that is not an object counts as one without members; false is kept for a visitor
    // that stopped the walk.
    if (o == nullptr) return true;
    for (const auto& [k, v] : *o) {
      if (!visitor.member(k, Value(this, handle_of(v)))) return false;
    }
    return true;
  }

  std::string describe(Handle h) const override {
    // Cases that break out use the shared wording at the end. That base method calls back only
    // into the accessors, not into describe, so there is no loop.
    switch (describe_) {
      case Describe::standard: break;
      case Describe::json_text_strings: {
        if (kind(h) != Kind::string) break;
        std::string text = "string ";
        std::string scratch;
        append_json_string(text, string(h, scratch));
        return text;
      }
      case Describe::type_names: {
        const json* j = node(h);
        return j == nullptr ? "null" : j->type_name();
      }
    }
    return Backend::describe(h);
  }

 private:
  Describe describe_;
};

// Stateless but for the wording; one instance per wording serves every view.
constexpr JsonBackend kBackends[] = {JsonBackend{Describe::standard}, JsonBackend{Describe::json_text_strings},
                                     JsonBackend{Describe::type_names}};

}  // namespace

Value view(const nlohmann::json& j, Describe describe) noexcept {
  // The enumerator is the index, so kBackends must list its entries in the order of Describe:
  // json_text_strings is 1 and takes the second entry.
  return Value(&kBackends[static_cast<std::size_t>(describe)], handle_of(j));
}

const nlohmann::json* viewed(Value v) noexcept {
  static const json kNull;
  bool ours = false;
  // The handle may be read as a pointer only after this match, since another backend's bits can
  // mean something else.
  for (const JsonBackend& backend : kBackends) ours = ours || v.backend() == &backend;
  if (!ours) return nullptr;
  const json* j = node(v.handle());
  return j == nullptr ? &kNull : j;
}

}  // namespace pv::value::json

namespace pv::value {

Result<void> decode_value(Value v, nlohmann::json& out) {
  const nlohmann::json* parsed = json::viewed(v);
  // A refusal leaves out as it was; success makes a deep copy that no longer depends on the viewed
  // document.
  if (parsed == nullptr) return Error{invalid_type(v, "a parsed JSON value")};
  out = *parsed;
  return {};
}

}  // namespace pv::value
