#pragma once
// Compact JSON text of the automation records: no white space, object members in
// ascending byte order (the order nlohmann::json keeps them in), strings escaped
// with the short escapes and \u00XX for other control characters, everything
// else as UTF-8. One writer serves both the real text and the byte budget, so a
// measured frame has exactly the length of the line later written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pv/value/number_format.hpp"

namespace pv::automation {

// A sink takes pieces of text; false means it can take no more.
class StringSink {
 public:
  explicit StringSink(std::string& out) : out_(&out) {}
  bool put(std::string_view piece) {
    out_->append(piece);
    return true;
  }

 private:
  std::string* out_;
};

// Stores nothing and only counts bytes against a budget. A piece longer than
// what remains fails ("frame too large") and leaves `remaining` unchanged.
class BudgetWriter {
 public:
  explicit BudgetWriter(std::uint64_t budget) : remaining_(budget) {}
  bool put(std::string_view piece) {
    if (piece.size() > remaining_) return false;
    remaining_ -= piece.size();
    return true;
  }
  std::uint64_t remaining() const { return remaining_; }
  static constexpr std::string_view kError = "frame too large";

 private:
  std::uint64_t remaining_;
};

template <class Sink>
bool write_json_string(Sink& sink, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (!sink.put("\"")) return false;
  std::size_t run = 0;  // start of the pending run of bytes written unchanged
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    if (i > run && !sink.put(s.substr(run, i - run))) return false;
    run = i + 1;
    char esc[6] = {'\\', 0, 0, 0, 0, 0};
    std::size_t len = 2;
    switch (c) {
      case '"': esc[1] = '"'; break;
      case '\\': esc[1] = '\\'; break;
      case '\b': esc[1] = 'b'; break;
      case '\f': esc[1] = 'f'; break;
      case '\n': esc[1] = 'n'; break;
      case '\r': esc[1] = 'r'; break;
      case '\t': esc[1] = 't'; break;
      default:
        esc[1] = 'u';
        esc[2] = '0';
        esc[3] = '0';
        esc[4] = kHex[c >> 4];
        esc[5] = kHex[c & 0xF];
        len = 6;
    }
    if (!sink.put(std::string_view(esc, len))) return false;
  }
  if (run < s.size() && !sink.put(s.substr(run))) return false;
  return sink.put("\"");
}

template <class Sink>
bool write_json_scalar(Sink& sink, const nlohmann::json& v) {
  char buf[pv::value::kMaxNumberChars];
  switch (v.type()) {
    case nlohmann::json::value_t::null: return sink.put("null");
    case nlohmann::json::value_t::boolean: return sink.put(v.get<bool>() ? "true" : "false");
    case nlohmann::json::value_t::string:
      return write_json_string(sink, v.get_ref<const std::string&>());
    case nlohmann::json::value_t::number_unsigned: {
      const std::string t = std::to_string(v.get<std::uint64_t>());
      return sink.put(t);
    }
    case nlohmann::json::value_t::number_integer: {
      const std::string t = std::to_string(v.get<std::int64_t>());
      return sink.put(t);
    }
    case nlohmann::json::value_t::number_float: {
      const std::size_t n = pv::value::format_number(buf, v.get<double>());
      return sink.put(std::string_view(buf, n));
    }
    case nlohmann::json::value_t::binary:
    case nlohmann::json::value_t::discarded:
    default: return false;  // not a JSON value: cannot be written
  }
}

// Writes any JSON value without recursion, so a deeply nested host value cannot
// exhaust the stack.
template <class Sink>
bool write_json(Sink& sink, const nlohmann::json& root) {
  struct Frame {
    const nlohmann::json* node;
    nlohmann::json::const_iterator it;
    bool first;
  };
  std::vector<Frame> stack;
  const nlohmann::json* next = &root;
  for (;;) {
    if (next != nullptr) {
      if (next->is_object() || next->is_array()) {
        if (!sink.put(next->is_object() ? "{" : "[")) return false;
        stack.push_back({next, next->cbegin(), true});
      } else if (!write_json_scalar(sink, *next)) {
        return false;
      }
      next = nullptr;
    }
    if (stack.empty()) return true;
    Frame& top = stack.back();
    if (top.it == top.node->cend()) {
      const bool object = top.node->is_object();
      stack.pop_back();
      if (!sink.put(object ? "}" : "]")) return false;
      continue;
    }
    if (!top.first && !sink.put(",")) return false;
    top.first = false;
    if (top.node->is_object()) {
      if (!write_json_string(sink, top.it.key()) || !sink.put(":")) return false;
    }
    next = &*top.it;
    ++top.it;
  }
}

// The compact text of a value; empty when the value cannot be written.
std::string to_compact_json(const nlohmann::json& value);

}  // namespace pv::automation
