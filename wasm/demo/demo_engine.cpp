// A small module that exercises the binding: every kind of argument, non-finite numbers,
// both error styles, traps and stack overflow. The binding's Node tests load it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pv/value/result.hpp"
#include "pv/value/value.hpp"
#include "pv/value/wasm/exports.hpp"

namespace {

using pv::value::Builder;
using pv::value::Error;
using pv::value::Kind;
using pv::value::NumberClass;
using pv::value::Result;
using pv::value::Value;

std::string_view kind_name(Kind k) {
  switch (k) {
    case Kind::undefined: return "undefined";
    case Kind::null: return "null";
    case Kind::boolean: return "boolean";
    case Kind::number: return "number";
    case Kind::string: return "string";
    case Kind::array: return "array";
    case Kind::object: return "object";
  }
  return "undefined";
}

std::string_view class_name(NumberClass c) {
  switch (c) {
    case NumberClass::unsigned_integer: return "unsigned_integer";
    case NumberClass::negative_integer: return "negative_integer";
    case NumberClass::floating: return "floating";
  }
  return "floating";
}

// Copies a value as the engines' decoders read it: an undefined member is a missing key and
// an undefined element is null.
void copy(Value v, Builder& out) {
  switch (v.kind()) {
    case Kind::undefined:
    case Kind::null: out.null(); return;
    case Kind::boolean: out.boolean(v.boolean()); return;
    case Kind::number: out.number(v.number()); return;
    case Kind::string: {
      std::string scratch;
      out.string(v.string(scratch));
      return;
    }
    case Kind::array: {
      out.begin_array();
      const std::size_t n = v.array_size();
      for (std::size_t i = 0; i < n; ++i) copy(v[i], out);
      out.end_array();
      return;
    }
    case Kind::object:
      out.begin_object();
      v.for_each_member([&out](std::string_view key, Value member) {
        if (!member.is_undefined()) {
          out.key(key);
          copy(member, out);
        }
        return true;
      });
      out.end_object();
      return;
  }
}

Result<void> echo(Value input, Builder& out) {
  copy(input, out);
  return pv::value::ok();
}

Result<void> describe(Value input, Builder& out) {
  out.begin_object();
  out.key("kind");
  out.string(kind_name(input.kind()));
  out.key("text");
  out.string(pv::value::describe(input));
  if (input.kind() == Kind::number) {
    out.key("numberClass");
    out.string(class_name(input.number_class()));
    switch (input.number_class()) {
      case NumberClass::unsigned_integer:
        out.key("integer");
        out.unsigned_integer(input.unsigned_integer());
        break;
      case NumberClass::negative_integer:
        out.key("integer");
        out.integer(input.negative_integer());
        break;
      case NumberClass::floating: break;
    }
  }
  if (input.kind() == Kind::string) {
    std::string scratch;
    out.key("utf8Bytes");
    out.unsigned_integer(input.string(scratch).size());
  }
  out.end_object();
  return pv::value::ok();
}

// What a record decoder sees of the member `x`: missing, undefined, null or present.
Result<void> presence(Value input, Builder& out) {
  std::string_view member = "missing";
  if (input.kind() == Kind::object) {
    input.for_each_member([&member](std::string_view key, Value v) {
      if (key != "x") return true;
      member = v.is_undefined() ? "undefined" : v.is_null() ? "null" : "present";
      return false;
    });
  }
  out.begin_object();
  out.key("argument");
  out.string(input.is_undefined() ? "undefined" : input.is_null() ? "null" : "value");
  out.key("x");
  out.string(member);
  out.end_object();
  return pv::value::ok();
}

Result<Value> member(Value record, std::string_view record_name, std::string_view key) {
  if (record.kind() != Kind::object) {
    return Error{"invalid type: " + pv::value::describe(record) + ", expected struct " + std::string(record_name)};
  }
  Value found(nullptr, {});
  bool seen = false;
  record.for_each_member([&](std::string_view k, Value v) {
    if (k != key || v.is_undefined()) return true;
    found = v;
    seen = true;
    return false;
  });
  if (!seen) return Error{"missing field `" + std::string(key) + "`"};
  return found;
}

Result<double> number_member(Value record, std::string_view record_name, std::string_view key) {
  PV_TRY_ASSIGN(const Value v, member(record, record_name, key));
  if (v.kind() != Kind::number) return Error{"invalid type: " + pv::value::describe(v) + ", expected f64"};
  return v.number();
}

Result<std::string> string_member(Value record, std::string_view record_name, std::string_view key) {
  PV_TRY_ASSIGN(const Value v, member(record, record_name, key));
  if (v.kind() != Kind::string) {
    return Error{"invalid type: " + pv::value::describe(v) + ", expected a string"};
  }
  return v.string_copy();
}

// {numerator, denominator} -> the quotient, as IEEE arithmetic gives it (1/0 is Infinity).
Result<void> divide(Value input, Builder& out) {
  PV_TRY_ASSIGN(const double numerator, number_member(input, "DivideInput", "numerator"));
  PV_TRY_ASSIGN(const double denominator, number_member(input, "DivideInput", "denominator"));
  out.number(numerator / denominator);
  return pv::value::ok();
}

// {message} -> fails with that message.
Result<void> fail(Value input, Builder&) {
  PV_TRY_ASSIGN(std::string message, string_member(input, "FailInput", "message"));
  return Error{std::move(message)};
}

// Writes its argument as echo does, then fails: the keys it wrote never reach the page.
Result<void> echo_then_fail(Value input, Builder& out) {
  copy(input, out);
  return Error{"failed after writing the result"};
}

[[noreturn]] Result<void> trap(Value, Builder&) { __builtin_trap(); }

// Each frame holds a buffer the optimiser cannot drop, so the recursion eats the stack.
__attribute__((noinline)) std::uint32_t descend(std::uint32_t depth, std::uint32_t limit) {
  volatile std::uint8_t frame[512];
  frame[depth % sizeof frame] = static_cast<std::uint8_t>(depth);
  if (depth >= limit) return frame[0];
  return descend(depth + 1, limit) + frame[depth % sizeof frame];
}

// {levels} -> recurses that deep; enough levels overflow the stack.
Result<void> recurse(Value input, Builder& out) {
  PV_TRY_ASSIGN(const double levels, number_member(input, "RecurseInput", "levels"));
  out.unsigned_integer(descend(0, static_cast<std::uint32_t>(levels)));
  return pv::value::ok();
}

// Counts the calls into this instance: shows when the binding instantiated the module anew.
std::uint32_t calls_into_instance = 0;

Result<void> instance_calls(Value, Builder& out) {
  out.unsigned_integer(++calls_into_instance);
  return pv::value::ok();
}

// Static constructors run once per instance, when the binding starts it.
std::uint32_t constructor_runs = 0;
struct Registry {
  Registry() : names{"wood", "steel", "concrete"} { ++constructor_runs; }
  std::vector<std::string> names;
};
const Registry registry;

Result<void> statics(Value, Builder& out) {
  out.begin_object();
  out.key("constructorRuns");
  out.unsigned_integer(constructor_runs);
  out.key("names");
  out.begin_array();
  for (const std::string& name : registry.names) out.string(name);
  out.end_array();
  out.end_object();
  return pv::value::ok();
}

// A function's static made during the call that first reads it: its memory outlives the call
// (the texts are longer than a string's inline room, so they are on the heap).
Result<void> lazy_static(Value, Builder& out) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made;
    for (char c = 'a'; c < 'e'; ++c) made.emplace_back(40, c);
    return made;
  }();
  out.begin_array();
  for (const std::string& name : names) out.string(name);
  out.end_array();
  return pv::value::ok();
}

// A result left unfinished is turned into a failure rather than answered.
Result<void> unfinished(Value, Builder& out) {
  out.begin_array();
  return pv::value::ok();
}

}  // namespace

PV_WASM_EXPORT(demo_echo, echo)
PV_WASM_EXPORT(demo_describe, describe)
PV_WASM_EXPORT(demo_presence, presence)
PV_WASM_EXPORT(demo_divide, divide)
PV_WASM_EXPORT(demo_fail, fail)
PV_WASM_EXPORT_STYLED(demo_fail_text, ::pv::value::wasm::ErrorStyle::string, fail)
PV_WASM_EXPORT(demo_trap, trap)
PV_WASM_EXPORT(demo_recurse, recurse)
PV_WASM_EXPORT(demo_instance_calls, instance_calls)
PV_WASM_EXPORT(demo_unfinished, unfinished)
PV_WASM_EXPORT(demo_statics, statics)
PV_WASM_EXPORT(demo_lazy_static, lazy_static)
PV_WASM_EXPORT(demo_echo_then_fail, echo_then_fail)
