/*
 * Words a value for use inside an error message. The free describe() hands the question to the
 * value's backend, which may override the wording; the base method gives the default one, using
 * nothing but the backend's own accessors.
 */
#include "pv/value/value.hpp"

#include <cmath>

#include "pv/value/json_text_writer.hpp"
#include "pv/value/number_format.hpp"

namespace pv::value {

namespace {

template <class Int>
std::string integer_text(Int v) {
  std::string text;
  append_integer(text, v);
  return text;
}

// A string shown inside an error: double-quoted, quotes and backslashes escaped.
std::string quoted_for_error(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  // Only quotes and backslashes are escaped; a tab or a non-ASCII byte goes through unchanged, so
  // the result is not necessarily valid JSON.
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace

std::string describe(Value v) { return v.backend()->describe(v.handle()); }

std::string Backend::describe(Handle h) const {
  // Pairing the handle with this object sends each read below to the derived backend.
  const Value v(this, h);
  switch (v.kind()) {
    case Kind::undefined: return "unit value";
    case Kind::null: return "null";
    case Kind::boolean: return v.boolean() ? "boolean `true`" : "boolean `false`";
    case Kind::number:
      switch (v.number_class()) {
        case NumberClass::unsigned_integer: return "integer `" + integer_text(v.unsigned_integer()) + "`";
        case NumberClass::negative_integer: return "integer `" + integer_text(v.negative_integer()) + "`";
        case NumberClass::floating: {
          const double d = v.number();
          // NaN and the infinities are named here because number_text() writes them all as "null".
          if (std::isnan(d)) return "floating point `NaN`";
          if (std::isinf(d)) return d < 0 ? "floating point `-inf`" : "floating point `inf`";
          return "floating point `" + number_text(d) + "`";
        }
      }
      break;
    case Kind::string: {
      std::string scratch;
      return "string " + quoted_for_error(v.string(scratch));
    }
    case Kind::array: return "sequence";
    case Kind::object: return "map";
  }
  return "unit value";
}

}  // namespace pv::value
