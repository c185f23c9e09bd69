// The value interface through which the engines read their input records and build their
// results, independent of where the values come from (parsed JSON natively, JS values in
// the browser build).
//
// Writing a backend:
//  - Reading: derive from `pv::value::Backend` and implement its pure virtual functions over
//    your own value representation. A value is a `Value` = (backend pointer, opaque `Handle`);
//    a handle is 64 bits the backend interprets (a pointer to a parsed node, a JS value slot).
//    Handles given out (array elements, member values) must stay valid until the root value
//    is released; the engines never keep a handle past one call. `for_each_member` presents
//    object members in the backend's own order (the JSON backend: ascending byte order of the
//    keys; a JS backend: property order) and may present a key twice if its source can.
//    A backend whose numbers are all doubles (JS) reports a whole value within the safe
//    integer range (|v| <= 2^53) as unsigned_integer / negative_integer, so that integer
//    fields accept it, and everything else as `floating`. One with an "absent" value
//    (JS undefined) reports it as `Kind::undefined`; decoders treat an undefined member as
//    a missing key and an undefined array element as null.
//  - Building: derive from `pv::value::Builder`; calls arrive in document order
//    (begin_object, key, value, key, value, ..., end_object). `JsonTextWriter` is the text
//    backend that every native engine result goes through.
// Nothing here throws; backends must not throw either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pv::value {

enum class Kind : std::uint8_t { undefined, null, boolean, number, string, array, object };

// How a number was written in its source. The JSON backend knows; a script backend derives
// it from the double (see the top of this file).
enum class NumberClass : std::uint8_t {
  unsigned_integer,  // a non-negative integer that fits in 64 bits unsigned
  negative_integer,  // a negative integer that fits in 64 bits signed
  floating,          // written with a fraction or exponent, too large for an integer, or a double
};

struct Handle {
  std::uint64_t bits = 0;
};

class Value;

// Receives the members of an object; return false to stop the walk.
class MemberVisitor {
 public:
  virtual bool member(std::string_view key, Value value) = 0;

 protected:
  ~MemberVisitor() = default;
};

class Backend {
 public:
  virtual Kind kind(Handle h) const noexcept = 0;
  virtual bool boolean(Handle h) const noexcept = 0;              // kind() == boolean
  virtual NumberClass number_class(Handle h) const noexcept = 0;  // kind() == number
  virtual double number(Handle h) const noexcept = 0;             // any number, as the nearest double
  virtual std::uint64_t unsigned_integer(Handle h) const noexcept = 0;  // class unsigned_integer
  virtual std::int64_t negative_integer(Handle h) const noexcept = 0;   // class negative_integer
  // UTF-8 text of a string. A backend that holds the bytes returns a view of them; one that
  // must convert fills `scratch` and returns a view of it.
  virtual std::string_view string(Handle h, std::string& scratch) const noexcept = 0;
  virtual std::size_t array_size(Handle h) const noexcept = 0;
  virtual Handle array_element(Handle h, std::size_t index) const noexcept = 0;
  // Returns false when the visitor stopped the walk.
  virtual bool for_each_member(Handle h, MemberVisitor& visitor) const noexcept = 0;
  // How a value is named in a decoding error (see describe below); a backend whose readers
  // word their errors otherwise overrides it.
  virtual std::string describe(Handle h) const;

 protected:
  ~Backend() = default;
};

// A read-only view of one value. Cheap to copy.
class Value {
 public:
  constexpr Value(const Backend* backend, Handle handle) noexcept : backend_(backend), handle_(handle) {}

  Kind kind() const noexcept { return backend_->kind(handle_); }
  bool is_undefined() const noexcept { return kind() == Kind::undefined; }
  bool is_null() const noexcept { return kind() == Kind::null; }
  // Absent from the record's point of view: null, or a script backend's undefined.
  bool is_nullish() const noexcept {
    const Kind k = kind();
    return k == Kind::null || k == Kind::undefined;
  }

  bool boolean() const noexcept { return backend_->boolean(handle_); }
  NumberClass number_class() const noexcept { return backend_->number_class(handle_); }
  double number() const noexcept { return backend_->number(handle_); }
  std::uint64_t unsigned_integer() const noexcept { return backend_->unsigned_integer(handle_); }
  std::int64_t negative_integer() const noexcept { return backend_->negative_integer(handle_); }
  std::string_view string(std::string& scratch) const noexcept { return backend_->string(handle_, scratch); }
  std::string string_copy() const {
    std::string scratch;
    const std::string_view view = backend_->string(handle_, scratch);
    return view.data() == scratch.data() ? std::move(scratch) : std::string(view);
  }
  std::size_t array_size() const noexcept { return backend_->array_size(handle_); }
  Value operator[](std::size_t index) const noexcept {
    return Value(backend_, backend_->array_element(handle_, index));
  }

  bool for_each_member(MemberVisitor& visitor) const noexcept {
    return backend_->for_each_member(handle_, visitor);
  }
  // f(std::string_view key, Value value) -> bool (false stops the walk).
  template <class F>
  bool for_each_member(F&& f) const noexcept {
    struct Adapter final : MemberVisitor {
      explicit Adapter(F& fn) : fn_(fn) {}
      bool member(std::string_view key, Value value) override { return fn_(key, value); }
      F& fn_;
    };
    Adapter adapter(f);
    return backend_->for_each_member(handle_, adapter);
  }

  const Backend* backend() const noexcept { return backend_; }
  Handle handle() const noexcept { return handle_; }

 private:
  const Backend* backend_;
  Handle handle_;
};

// Builds one result value in document order. Objects get their members in the order the
// keys are appended.
class Builder {
 public:
  virtual void begin_object() = 0;
  virtual void key(std::string_view key) = 0;  // the next value is this member's
  virtual void end_object() = 0;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  virtual void number(double v) = 0;  // non-finite becomes null
  virtual void integer(std::int64_t v) = 0;
  virtual void unsigned_integer(std::uint64_t v) = 0;
  virtual void string(std::string_view utf8) = 0;
  virtual void boolean(bool v) = 0;
  virtual void null() = 0;

 protected:
  ~Builder() = default;
};

// How a value is described in a type error, in its backend's wording. The default wording:
// "null", "boolean `true`", "integer `5`", "floating point `2.5`", "string \"a\"" (quotes and
// backslashes escaped), "sequence", "map" ("unit value" for undefined).
std::string describe(Value v);

}  // namespace pv::value
