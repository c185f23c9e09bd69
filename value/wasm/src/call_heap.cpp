#include "pv/value/wasm/call_heap.hpp"

#include <cstdint>

namespace pv::value::wasm {

namespace {

// Most calls need far less; a call that needs more takes the rest from malloc.
constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::byte* block = nullptr;
std::size_t used = 0;
// Below `floor` lies memory that a call left in use (a function's static, made the first time
// it is read, lives on): it is never handed out again.
std::size_t floor = 0;
std::size_t live = 0;  // allocations at or above floor not yet deleted
unsigned calls = 0;    // CallHeap depth

bool in_block(const void* p) noexcept {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto first = reinterpret_cast<std::uintptr_t>(block);
  return block != nullptr && at - first < block_size;
}

void* allocate(std::size_t size) noexcept {
  if (calls != 0) {
    const std::size_t n = (size + alignment - 1 + (size == 0 ? 1 : 0)) & ~(alignment - 1);
    if (n <= block_size - used) {
      void* p = block + used;
      used += n;
      ++live;
      return p;
    }
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) __builtin_trap();
  return p;
}

void release(void* p) noexcept {
  if (p == nullptr) return;
  if (!in_block(p)) {
    std::free(p);
  } else if (static_cast<std::byte*>(p) >= block + floor) {
    --live;
  }
}

}  // namespace

CallHeap::CallHeap() noexcept {
  if (calls++ != 0) return;
  if (block == nullptr) {
    block = static_cast<std::byte*>(std::aligned_alloc(alignment, block_size));
    if (block == nullptr) __builtin_trap();
  }
}

// Everything the call made is gone, unless something it made lives on: then the block is
// kept up to where the call left it.
CallHeap::~CallHeap() {
  if (--calls != 0) return;
  if (live != 0) {
    floor = used;
    live = 0;
  }
  used = floor;
}

}  // namespace pv::value::wasm

// The library's versions, replaced for the whole module. The over-aligned forms stay the
// library's: they never hand out the block, and their delete frees what their new took.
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
