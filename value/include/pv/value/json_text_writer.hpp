// A Builder that writes compact JSON text (no white space between tokens).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pv/value/value.hpp"

namespace pv::value {

class JsonTextWriter final : public Builder {
 public:
  JsonTextWriter() = default;
  explicit JsonTextWriter(std::string& out) : out_(&out) {}
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  void begin_object() override;
  void key(std::string_view key) override;
  void end_object() override;
  void begin_array() override;
  void end_array() override;
  void number(double v) override;
  void integer(std::int64_t v) override;
  void unsigned_integer(std::uint64_t v) override;
  void string(std::string_view utf8) override;
  void boolean(bool v) override;
  void null() override;

  const std::string& text() const noexcept { return *out_; }
  std::string take() { return std::move(*out_); }

 private:
  void separate();

  std::string own_;
  std::string* out_ = &own_;
  bool need_comma_ = false;
};

// Appends s as a JSON string literal: quotes, backslash and control characters escaped,
// everything else as UTF-8; invalid UTF-8 sequences become U+FFFD so the text stays valid.
void append_json_string(std::string& out, std::string_view s);

}  // namespace pv::value
