#include "pv/value/wasm/call_heap.hpp"

#include <cstdint>

namespace pv::value::wasm {

namespace {

// Most calls need far less; a call that needs more takes the rest from malloc.
constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::byte* block = nullptr;
std::size_t used = 0;
unsigned calls = 0;    // CallHeap depth
unsigned statics = 0;  // function statics being initialised: their memory outlives the call

bool in_block(const void* p) noexcept {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto first = reinterpret_cast<std::uintptr_t>(block);
  return block != nullptr && at - first < block_size;
}

void* allocate(std::size_t size) noexcept {
  if (calls != 0 && statics == 0) {
    const std::size_t n = (size + alignment - 1 + (size == 0 ? 1 : 0)) & ~(alignment - 1);
    if (n <= block_size - used) {
      void* p = block + used;
      used += n;
      return p;
    }
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) __builtin_trap();
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr || in_block(p)) return;
  std::free(p);
}

}  // namespace

CallHeap::CallHeap() noexcept {
  if (calls++ != 0) return;
  if (block == nullptr) {
    block = static_cast<std::byte*>(std::aligned_alloc(alignment, block_size));
    if (block == nullptr) __builtin_trap();
  }
  used = 0;
}

CallHeap::~CallHeap() { --calls; }

}  // namespace pv::value::wasm

// Replaces the library's versions for the whole module; the array and sized forms forward here.
void* operator new(std::size_t size) { return pv::value::wasm::allocate(size); }
void* operator new[](std::size_t size) { return pv::value::wasm::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return pv::value::wasm::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return pv::value::wasm::allocate(size); }
void operator delete(void* p) noexcept { pv::value::wasm::release(p); }
void operator delete[](void* p) noexcept { pv::value::wasm::release(p); }
void operator delete(void* p, std::size_t) noexcept { pv::value::wasm::release(p); }
void operator delete[](void* p, std::size_t) noexcept { pv::value::wasm::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { pv::value::wasm::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { pv::value::wasm::release(p); }

// A function's static is initialised once and lives on: while its initialiser runs, memory
// comes from malloc. The module runs on one thread, so the guard is its first byte alone
// (the compiler tests that byte inline before calling here). These replace libc++abi's.
extern "C" {
int __cxa_guard_acquire(std::uint64_t* guard) noexcept {
  if (*reinterpret_cast<const std::uint8_t*>(guard) != 0) return 0;
  ++pv::value::wasm::statics;
  return 1;
}
void __cxa_guard_release(std::uint64_t* guard) noexcept {
  *reinterpret_cast<std::uint8_t*>(guard) = 1;
  --pv::value::wasm::statics;
}
void __cxa_guard_abort(std::uint64_t*) noexcept { --pv::value::wasm::statics; }
}
