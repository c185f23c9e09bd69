#include "pv/value/json_text_writer.hpp"

#include <cstdint>
#include <cstring>

#include "pv/value/number_format.hpp"

namespace pv::value {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  unsigned lo = 0x80, hi = 0xBF;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    const unsigned min = k == 1 ? lo : 0x80;
    const unsigned max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) return 0;
  }
  return len;
}

// Printable ASCII without a quote or a backslash: written as it is. Eight bytes at a time: a
// byte of 0x80 or more, below 0x20, or equal to a quote or a backslash sets its high bit in `bad`
// (a borrow runs only upwards from a byte that is itself bad, so the test as a whole is exact).
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

constexpr std::uint64_t zero_bytes(std::uint64_t w) {
  return (w - kOnes) & ~w & kHighs;
}

constexpr bool plain_word(std::uint64_t w) {
  const std::uint64_t bad = (w & kHighs) | ((w - kOnes * 0x20) & ~w & kHighs) |
                            zero_bytes(w ^ (kOnes * '"')) | zero_bytes(w ^ (kOnes * '\\'));
  return bad == 0;
}

bool plain(std::string_view s) noexcept {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + i, 8);
    if (!plain_word(w)) return false;
  }
  if (i == s.size()) return true;
  std::uint64_t w = kOnes * 'a';  // the rest of the word filled with a plain byte
  std::memcpy(&w, s.data() + i, s.size() - i);
  return plain_word(w);
}

// `lead` (a comma or nothing), s in quotes, then `trail` (a colon or nothing); false, with
// nothing written, when s is not plain.
bool append_plain(std::string& out, std::string_view s, bool lead, bool trail) {
  if (!plain(s)) return false;
  constexpr std::size_t kShort = 96;
  if (s.size() > kShort) {
    if (lead) out.push_back(',');
    out.push_back('"');
    out.append(s);
    out.push_back('"');
    if (trail) out.push_back(':');
    return true;
  }
  char buf[kShort + 4];
  char* p = buf;
  if (lead) *p++ = ',';
  *p++ = '"';
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  p += s.size();
  *p++ = '"';
  if (trail) *p++ = ':';
  out.append(buf, static_cast<std::size_t>(p - buf));
  return true;
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Keys, codes and names are mostly plain: one copy.
  if (append_plain(out, s, false, false)) return;
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy the longest run that needs no escaping in one go.
    std::size_t run = i;
    while (run < s.size()) {
      const auto c = static_cast<unsigned char>(s[run]);
      if (c < 0x20 || c == '"' || c == '\\') break;
      if (c < 0x80) {
        ++run;
        continue;
      }
      const std::size_t len = utf8_sequence_length(s, run);
      if (len == 0) break;
      run += len;
    }
    out.append(s.data() + i, run - i);
    i = run;
    if (i >= s.size()) break;
    const auto c = static_cast<unsigned char>(s[i]);
    ++i;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (c < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.append("\xEF\xBF\xBD");  // an invalid UTF-8 byte
        }
    }
  }
  out.push_back('"');
}

void JsonTextWriter::separate() {
  if (need_comma_) out_->push_back(',');
}

// An answer is some hundreds of bytes: room for it at once, not grown by doubling from nothing.
constexpr std::size_t kFirstRoom = 1024;

void JsonTextWriter::begin_object() {
  if (out_->empty() && out_->capacity() < kFirstRoom) out_->reserve(kFirstRoom);
  separate();
  out_->push_back('{');
  need_comma_ = false;
}

void JsonTextWriter::key(std::string_view key) {
  if (!append_plain(*out_, key, need_comma_, true)) {
    separate();
    append_json_string(*out_, key);
    out_->push_back(':');
  }
  need_comma_ = false;
}

void JsonTextWriter::end_object() {
  out_->push_back('}');
  need_comma_ = true;
}

void JsonTextWriter::begin_array() {
  if (out_->empty() && out_->capacity() < kFirstRoom) out_->reserve(kFirstRoom);
  separate();
  out_->push_back('[');
  need_comma_ = false;
}

void JsonTextWriter::end_array() {
  out_->push_back(']');
  need_comma_ = true;
}

void JsonTextWriter::number(double v) {
  char buf[kMaxNumberChars + 1];
  char* p = buf;
  if (need_comma_) *p++ = ',';
  p += format_number(p, v);
  out_->append(buf, p);
  need_comma_ = true;
}

void JsonTextWriter::integer(std::int64_t v) {
  separate();
  append_integer(*out_, v);
  need_comma_ = true;
}

void JsonTextWriter::unsigned_integer(std::uint64_t v) {
  separate();
  append_integer(*out_, v);
  need_comma_ = true;
}

void JsonTextWriter::string(std::string_view utf8) {
  if (!append_plain(*out_, utf8, need_comma_, false)) {
    separate();
    append_json_string(*out_, utf8);
  }
  need_comma_ = true;
}

void JsonTextWriter::boolean(bool v) {
  separate();
  out_->append(v ? "true" : "false");
  need_comma_ = true;
}

void JsonTextWriter::null() {
  separate();
  out_->append("null");
  need_comma_ = true;
}

}  // namespace pv::value
