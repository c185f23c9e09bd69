// The heap of one call. A module keeps nothing from one call to the next, so while an export
// runs `operator new` hands out memory from one block by bumping a pointer, and `delete` of a
// pointer inside that block only counts it; when the call ends with every such allocation
// deleted, the block starts over. Memory a call leaves in use (a function's static made the
// first time it is read) stays where it is, and later calls use the block above it. What does
// not fit, and memory asked for between calls, come from malloc as before. The binding's
// buffers kept from call to call are taken with MallocAllocator, so that they never pin it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace pv::value::wasm {

// Makes the heap of the call for as long as it lives (one per export call).
class CallHeap {
 public:
  CallHeap() noexcept;
  ~CallHeap();
  CallHeap(const CallHeap&) = delete;
  CallHeap& operator=(const CallHeap&) = delete;
};

// Memory kept from call to call, never from the call's heap.
template <class T>
struct MallocAllocator {
  using value_type = T;
  MallocAllocator() = default;
  template <class U>
  constexpr MallocAllocator(const MallocAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) {
    void* p = std::malloc(n * sizeof(T));
    if (p == nullptr) __builtin_trap();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  friend bool operator==(const MallocAllocator&, const MallocAllocator&) noexcept { return true; }
};

}  // namespace pv::value::wasm
