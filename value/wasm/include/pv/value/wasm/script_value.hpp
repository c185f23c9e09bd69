// The value interface over script values held by the JavaScript binding (see host.hpp):
// reading an operation's argument and building its result without any text in between, so
// that every number, NaN and the infinities included, reaches the page as a number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pv/value/value.hpp"
#include "pv/value/wasm/call_heap.hpp"
#include "pv/value/wasm/host.hpp"

namespace pv::value::wasm {

// A view of the script value behind handle `ref`, valid for the rest of the call.
Value view(host::Ref ref) noexcept;

// Builds one script value. The calls are written down in linear memory and the binding
// builds the whole value in one crossing when it is complete; root() is its handle (undefined
// until a whole value was built).
class ScriptBuilder final : public Builder {
 public:
  ScriptBuilder();
  ~ScriptBuilder();
  ScriptBuilder(const ScriptBuilder&) = delete;
  ScriptBuilder& operator=(const ScriptBuilder&) = delete;
  void begin_object() override;
  void key(std::string_view key) override;
  void end_object() override;
  void begin_array() override;
  void end_array() override;
  void number(double v) override;  // NaN and the infinities stay numbers
  void integer(std::int64_t v) override;
  void unsigned_integer(std::uint64_t v) override;
  void string(std::string_view utf8) override;
  void boolean(bool v) override;
  void null() override;

  host::Ref root();
  // True once one whole value was written (every container closed).
  bool complete() const noexcept { return has_root_ && depth_ == 0; }

 private:
  void op(std::uint32_t code);
  void text(std::uint32_t code, std::string_view utf8);
  void value_written() noexcept {
    if (depth_ == 0) has_root_ = true;
  }

  using Steps = std::vector<std::uint32_t, MallocAllocator<std::uint32_t>>;
  using Numbers = std::vector<double, MallocAllocator<double>>;
  Steps& tape_;
  Numbers& numbers_;
  std::size_t depth_ = 0;
  bool has_root_ = false;
  bool built_ = false;
};

// Script values made directly, for an error value or a one-off result.
host::Ref make_string(std::string_view utf8) noexcept;
host::Ref make_error(std::string_view message) noexcept;

}  // namespace pv::value::wasm
