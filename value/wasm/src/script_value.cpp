#include "pv/value/wasm/script_value.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "pv/value/wasm/call_heap.hpp"

namespace pv::value::wasm {

namespace {

using host::Ref;

constexpr double max_safe_integer = 9007199254740992.0;  // 2^53
constexpr std::uint32_t short_text = 128;
constexpr std::uint32_t key_buffer_size = 256;

// A handle is either a plain host handle, or (tag bit set) the address of a BulkEntry that a
// members_into or elements_into call wrote, which knows the value's kind, number and text.
constexpr std::uint64_t entry_tag = std::uint64_t{1} << 32;

const host::BulkEntry* entry_of(Handle h) noexcept {
  if ((h.bits & entry_tag) == 0) return nullptr;
  return reinterpret_cast<const host::BulkEntry*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(h.bits)));
}

Ref ref_of(Handle h) noexcept {
  const host::BulkEntry* e = entry_of(h);
  return e != nullptr ? e->ref : static_cast<Ref>(h.bits);
}

Handle entry_handle(const host::BulkEntry* e) noexcept {
  return Handle{entry_tag | static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(e))};
}

// The bulk reads of one call, in blocks that stay put until the next call begins (handles
// point into them). Blocks are kept for the next call up to a total of kept_size.
class Arena {
 public:
  // Room for at least `size` bytes, 8-byte aligned; commit() what was used.
  std::byte* room(std::size_t size) {
    while (current_ < blocks_.size() && used_ + size > blocks_[current_].size) {
      ++current_;
      used_ = 0;
      // A kept block too small for this request gives way to one that holds it.
      if (current_ < blocks_.size() && size > blocks_[current_].size) blocks_[current_] = make_block(size);
    }
    if (current_ == blocks_.size()) {
      blocks_.push_back(make_block(size));
      used_ = 0;
    }
    return blocks_[current_].data.get() + used_;
  }
  std::size_t available() const noexcept {
    return current_ < blocks_.size() ? blocks_[current_].size - used_ : 0;
  }
  void commit(std::size_t size) noexcept { used_ += (size + 7) & ~std::size_t{7}; }
  void reset() {
    std::size_t total = 0;
    std::size_t keep = 0;
    while (keep < blocks_.size() && total + blocks_[keep].size <= kept_size) total += blocks_[keep++].size;
    blocks_.resize(keep);
    current_ = 0;
    used_ = 0;
  }

 private:
  static constexpr std::size_t block_size = 65536;
  static constexpr std::size_t kept_size = std::size_t{1} << 20;
  // Kept from call to call: from malloc, never from the call's heap.
  struct Free {
    void operator()(std::byte* p) const noexcept { std::free(p); }
  };
  struct Block {
    std::unique_ptr<std::byte[], Free> data;
    std::size_t size;
  };
  static Block make_block(std::size_t size) {
    const std::size_t n = size > block_size ? size : block_size;
    auto* p = static_cast<std::byte*>(std::malloc(n));
    if (p == nullptr) __builtin_trap();
    return Block{std::unique_ptr<std::byte[], Free>(p), n};
  }
  std::vector<Block, MallocAllocator<Block>> blocks_;
  std::size_t current_ = 0;
  std::size_t used_ = 0;
};

Arena arena;

// Beyond this a container is read value by value: a script array's length is not what it
// holds (a sparse array of 2^32 - 1 holes is a few bytes).
constexpr std::uint32_t bulk_limit = 1U << 22;

using BulkRead = std::uint32_t (*)(Ref, void*, std::uint32_t);

// The entries of one container, or nullptr when it is too large to read at once; `shape` is
// the header's second word.
const host::BulkEntry* read_bulk(BulkRead read, Ref container, std::uint32_t& count, std::uint32_t* shape = nullptr) {
  std::byte* at = arena.room(4096);
  auto capacity = static_cast<std::uint32_t>(arena.available());
  std::uint32_t used = read(container, at, capacity);
  if (used == host::no_fit) {
    std::uint32_t need = 0;
    std::memcpy(&need, at, sizeof need);
    if (need > bulk_limit) return nullptr;
    // With as much again for the texts of the values, which the need does not count.
    at = arena.room(std::size_t{need} * 2);
    capacity = static_cast<std::uint32_t>(arena.available());
    used = read(container, at, capacity);
    if (used == host::no_fit) return nullptr;  // the container changed under a getter
  }
  arena.commit(used);
  std::memcpy(&count, at, sizeof count);
  if (shape != nullptr) std::memcpy(shape, at + sizeof count, sizeof *shape);
  return reinterpret_cast<const host::BulkEntry*>(at + host::bulk_header);
}

// The key lists of records the binding numbered (see host::no_shape): kept for the instance's
// life, in blocks that never move, since a key read in one call may still be looked at later
// in it. The binding stops numbering before this grows past a few hundred kilobytes.
class Shapes {
 public:
  // Takes the keys of entries[0..count) as shape `number`; false when the number is not the
  // next one (the module then never answers to it).
  bool add(std::uint32_t number, const host::BulkEntry* entries, std::uint32_t count) {
    if (number != shapes_.size()) return false;
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i < count; ++i) bytes += entries[i].key_size;
    char* at = room(bytes);
    const auto first = static_cast<std::uint32_t>(keys_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      const host::BulkEntry& e = entries[i];
      if (e.key_size != 0) std::memcpy(at, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(e.key)), e.key_size);
      keys_.push_back(std::string_view(at, e.key_size));
      at += e.key_size;
    }
    shapes_.push_back(Shape{first, count});
    return true;
  }

  // The keys of shape `number` when it has `count` of them, or nullptr.
  const std::string_view* find(std::uint32_t number, std::uint32_t count) const noexcept {
    if (number >= shapes_.size() || shapes_[number].count != count) return nullptr;
    return keys_.data() + shapes_[number].first;
  }

 private:
  static constexpr std::size_t block_size = 16384;
  struct Shape {
    std::uint32_t first;
    std::uint32_t count;
  };
  struct Free {
    void operator()(char* p) const noexcept { std::free(p); }
  };
  char* room(std::size_t size) {
    if (blocks_.empty() || used_ + size > block_size_) {
      const std::size_t n = size > block_size ? size : block_size;
      auto* p = static_cast<char*>(std::malloc(n == 0 ? 1 : n));
      if (p == nullptr) __builtin_trap();
      blocks_.emplace_back(p);
      block_size_ = n;
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    used_ += size;
    return at;
  }
  // From malloc, never from the call's heap.
  std::vector<std::unique_ptr<char[], Free>, MallocAllocator<std::unique_ptr<char[], Free>>> blocks_;
  std::size_t block_size_ = 0;
  std::size_t used_ = 0;
  std::vector<std::string_view, MallocAllocator<std::string_view>> keys_;
  std::vector<Shape, MallocAllocator<Shape>> shapes_;
};

Shapes shapes;

// The arrays whose elements were read in bulk, newest last; array_element looks here first.
struct BulkArray {
  Ref ref;
  std::uint32_t count;
  const host::BulkEntry* entries;
};
constexpr std::size_t bulk_arrays_kept = 16;
std::array<BulkArray, bulk_arrays_kept> bulk_arrays{};
std::size_t bulk_arrays_next = 0;

const BulkArray* find_bulk_array(Ref ref) noexcept {
  for (std::size_t k = 0; k < bulk_arrays_kept; ++k) {
    const BulkArray& a = bulk_arrays[(bulk_arrays_next + bulk_arrays_kept - 1 - k) % bulk_arrays_kept];
    if (a.ref == ref && a.entries != nullptr) return &a;
  }
  return nullptr;
}

// A decoder asks a value's kind and then its number: kind() brings the number along and keeps
// it here. Handles are never reused within a call, and view() forgets the number when a call
// begins; undefined_ref is never a number.
alignas(8) double last_number = 0;
Ref last_number_ref = host::undefined_ref;

Kind kind_of_code(std::int32_t code) noexcept {
  switch (code) {
    case host::kind_undefined: return Kind::undefined;
    case host::kind_null: return Kind::null;
    case host::kind_boolean: return Kind::boolean;
    case host::kind_number: return Kind::number;
    case host::kind_string: return Kind::string;
    case host::kind_array: return Kind::array;
    default: return Kind::object;
  }
}

class ScriptBackend final : public Backend {
 public:
  Kind kind(Handle h) const noexcept override {
    if (const host::BulkEntry* e = entry_of(h)) {
      if (e->kind != host::kind_unresolved) return kind_of_code(static_cast<std::int32_t>(e->kind));
      return kind_of_code(host::pv_host_kind(e->ref));
    }
    switch (ref_of(h)) {
      case host::undefined_ref: return Kind::undefined;
      case host::null_ref: return Kind::null;
      case host::true_ref:
      case host::false_ref: return Kind::boolean;
      default: break;
    }
    const std::int32_t code = host::pv_host_kind_number(ref_of(h), &last_number);
    if (code == host::kind_number) last_number_ref = ref_of(h);
    return kind_of_code(code);
  }

  // The binding hands out true and false only as the fixed handles.
  bool boolean(Handle h) const noexcept override { return ref_of(h) == host::true_ref; }

  // Script numbers are doubles: a whole one in the safe range counts as an integer.
  NumberClass number_class(Handle h) const noexcept override {
    const double d = number(h);
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= max_safe_integer) {
      return d >= 0 ? NumberClass::unsigned_integer : NumberClass::negative_integer;
    }
    return NumberClass::floating;
  }

  double number(Handle h) const noexcept override {
    if (const host::BulkEntry* e = entry_of(h)) {
      return e->kind == host::kind_number ? e->number : host::pv_host_number(e->ref);
    }
    return ref_of(h) == last_number_ref ? last_number : host::pv_host_number(ref_of(h));
  }

  std::uint64_t unsigned_integer(Handle h) const noexcept override {
    return static_cast<std::uint64_t>(number(h));
  }

  std::int64_t negative_integer(Handle h) const noexcept override {
    return static_cast<std::int64_t>(number(h));
  }

  std::string_view string(Handle h, std::string& scratch) const noexcept override {
    if (const host::BulkEntry* e = entry_of(h)) {
      if (e->text_size != host::no_fit) {
        return std::string_view(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(e->text)), e->text_size);
      }
    }
    // Most texts fit a short buffer: one crossing. The buffer is on the stack so that a short
    // text lands in the scratch's own inline room without a heap block.
    char buffer[short_text];
    const std::uint32_t size = host::pv_host_string_into(ref_of(h), buffer, short_text);
    if (size != host::no_fit) {
      scratch.assign(buffer, size);
      return scratch;
    }
    return long_string(ref_of(h), scratch);
  }

  static std::string_view long_string(Ref v, std::string& scratch) noexcept {
    const std::uint32_t units = host::pv_host_string_units(v);
    // One UTF-16 unit never needs more than three UTF-8 bytes.
    scratch.resize(std::size_t{units} * 3);
    const std::uint32_t written =
        units == 0 ? 0
                   : host::pv_host_string_utf8(v, scratch.data(), static_cast<std::uint32_t>(scratch.size()));
    scratch.resize(written);
    return scratch;
  }

  // Decoders ask an array's size before its elements: the elements come along in bulk.
  std::size_t array_size(Handle h) const noexcept override {
    const Ref ref = ref_of(h);
    if (const BulkArray* known = find_bulk_array(ref)) return known->count;
    std::uint32_t count = 0;
    const host::BulkEntry* entries = read_bulk(&host::pv_host_elements_into, ref, count);
    if (entries == nullptr) return host::pv_host_array_length(ref);
    bulk_arrays[bulk_arrays_next] = BulkArray{ref, count, entries};
    bulk_arrays_next = (bulk_arrays_next + 1) % bulk_arrays_kept;
    return count;
  }

  Handle array_element(Handle h, std::size_t index) const noexcept override {
    const Ref ref = ref_of(h);
    if (const BulkArray* known = find_bulk_array(ref)) {
      if (index < known->count) return entry_handle(known->entries + index);
      return Handle{host::undefined_ref};
    }
    return Handle{host::pv_host_array_get(ref, static_cast<std::uint32_t>(index))};
  }

  bool for_each_member(Handle h, MemberVisitor& visitor) const noexcept override {
    const Ref object = ref_of(h);
    std::uint32_t count = 0;
    std::uint32_t shape = host::no_shape;
    if (const host::BulkEntry* entries = read_bulk(&host::pv_host_members_into, object, count, &shape)) {
      if (shape != host::no_shape && (shape & host::new_shape) == 0) {
        const std::string_view* keys = shapes.find(shape, count);
        // A shape this side never took (it could not): the keys by name, as without shapes.
        if (keys == nullptr) return member_by_member(object, visitor);
        for (std::uint32_t i = 0; i < count; ++i) {
          if (!visitor.member(keys[i], Value(this, entry_handle(entries + i)))) return false;
        }
        return true;
      }
      if (shape != host::no_shape) shapes.add(shape & ~host::new_shape, entries, count);
      for (std::uint32_t i = 0; i < count; ++i) {
        const host::BulkEntry& e = entries[i];
        const std::string_view key(reinterpret_cast<const char*>(static_cast<std::uintptr_t>(e.key)), e.key_size);
        if (!visitor.member(key, Value(this, entry_handle(&e)))) return false;
      }
      return true;
    }
    return member_by_member(object, visitor);
  }

  // Two crossings per member: the key's text into a buffer, then the value.
  bool member_by_member(Ref object, MemberVisitor& visitor) const noexcept {
    const Ref keys = host::pv_host_object_keys(object);
    const std::uint32_t count = host::pv_host_array_length(keys);
    char buffer[key_buffer_size];
    std::string scratch;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string_view text;
      const std::uint32_t size = host::pv_host_key_into(keys, i, buffer, key_buffer_size);
      if (size != host::no_fit) {
        text = std::string_view(buffer, size);
      } else {
        text = long_string(host::pv_host_array_get(keys, i), scratch);
      }
      const Value member(this, Handle{host::pv_host_member_get(object, keys, i)});
      if (!visitor.member(text, member)) return false;
    }
    return true;
  }
};

const ScriptBackend script_backend;

}  // namespace

Value view(host::Ref ref) noexcept {
  last_number_ref = host::undefined_ref;
  arena.reset();
  bulk_arrays = {};
  return Value(&script_backend, Handle{ref});
}

host::Ref make_string(std::string_view utf8) noexcept {
  return host::pv_host_new_string(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
}

host::Ref make_error(std::string_view message) noexcept {
  return host::pv_host_new_error(message.data(), static_cast<std::uint32_t>(message.size()));
}

namespace {
// One builder at a time (a module runs one call at a time): its steps keep their room from
// call to call, unless a large result left more than kept_steps words of it.
std::vector<std::uint32_t, MallocAllocator<std::uint32_t>> build_steps;
std::vector<double, MallocAllocator<double>> build_numbers;
constexpr std::size_t kept_steps = std::size_t{1} << 18;
}  // namespace

namespace {

// Keys made at run time (a record's keys copied into strings, a map's keys) repeat from call to
// call as the literal ones do: the binding learns each one's text once and is then sent its
// number. A key is numbered for good only when the result that first carried it was built.
class KeyNumbers {
 public:
  static constexpr std::uint32_t none = 0xffffffffU;
  static constexpr std::size_t longest = 64;

  // The key's number, and whether it is new (its text goes along); none when the table is full.
  std::uint32_t find_or_add(std::string_view key, bool& fresh) {
    if (slots_.empty()) {
      slots_.resize(slot_count);
      starts_.push_back(0);
    }
    std::uint32_t hash = 2166136261U;
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    for (std::size_t i = hash & (slot_count - 1);; i = (i + 1) & (slot_count - 1)) {
      Slot& slot = slots_[i];
      if (slot.number == none) {
        const auto number = static_cast<std::uint32_t>(starts_.size() - 1);
        if (number >= max_keys || bytes_.size() + key.size() > max_bytes) return none;
        slot = Slot{hash, number};
        bytes_.insert(bytes_.end(), key.begin(), key.end());
        starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        added_.push_back(static_cast<std::uint32_t>(i));
        fresh = true;
        return number;
      }
      if (slot.hash == hash && text(slot.number) == key) {
        fresh = false;
        return slot.number;
      }
    }
  }

  void commit() noexcept { added_.clear(); }

  // Forgets the keys numbered since the last commit: the binding never saw them.
  void roll_back() noexcept {
    if (added_.empty()) return;
    const std::uint32_t first = slots_[added_.front()].number;
    for (const std::uint32_t i : added_) slots_[i] = Slot{};
    added_.clear();
    starts_.resize(std::size_t{first} + 1);
    bytes_.resize(starts_.back());
  }

 private:
  static constexpr std::size_t slot_count = 8192;  // twice the keys: probes stay short
  static constexpr std::uint32_t max_keys = 4096;
  static constexpr std::size_t max_bytes = std::size_t{1} << 18;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t number = none;
  };
  std::string_view text(std::uint32_t number) const noexcept {
    return std::string_view(bytes_.data() + starts_[number], starts_[number + 1] - starts_[number]);
  }
  // Kept from call to call: from malloc, never from the call's heap.
  std::vector<Slot, MallocAllocator<Slot>> slots_;
  std::vector<char, MallocAllocator<char>> bytes_;
  std::vector<std::uint32_t, MallocAllocator<std::uint32_t>> starts_;  // number -> its text, and its end
  std::vector<std::uint32_t, MallocAllocator<std::uint32_t>> added_;   // slots filled since the last commit
};

KeyNumbers key_numbers;

}  // namespace

ScriptBuilder::ScriptBuilder() : tape_(build_steps), numbers_(build_numbers) {
  if (tape_.capacity() > kept_steps) Steps().swap(tape_);
  if (numbers_.capacity() > kept_steps) Numbers().swap(numbers_);
  tape_.clear();
  numbers_.clear();
}

ScriptBuilder::~ScriptBuilder() {
  if (!built_) key_numbers.roll_back();
}

host::Ref ScriptBuilder::root() {
  if (!complete()) return host::undefined_ref;
  const host::Ref r = host::pv_host_build(tape_.data(), static_cast<std::uint32_t>(tape_.size()), numbers_.data());
  key_numbers.commit();
  built_ = true;
  return r;
}

void ScriptBuilder::op(std::uint32_t code) { tape_.push_back(code); }

namespace {
// The module's static data, from the linker (the stack lies below it, the heap above).
extern "C" unsigned char __global_base;
extern "C" unsigned char __data_end;

// Field names and fixed texts are literals there; nothing writes a text there during a call.
bool in_static_data(std::string_view utf8) noexcept {
  const auto at = reinterpret_cast<std::uintptr_t>(utf8.data());
  return at >= reinterpret_cast<std::uintptr_t>(&__global_base) &&
         at + utf8.size() <= reinterpret_cast<std::uintptr_t>(&__data_end);
}
}  // namespace

void ScriptBuilder::text(std::uint32_t code, std::string_view utf8) {
  const auto size = static_cast<std::uint32_t>(utf8.size());
  if (size < host::static_text_limit && in_static_data(utf8)) {
    tape_.push_back(code == host::build_key ? host::build_static_key : host::build_static_string);
    tape_.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(utf8.data())));
    tape_.push_back(size);
    return;
  }
  bool numbered = false;
  if (code == host::build_key && size <= KeyNumbers::longest) {
    bool fresh = false;
    const std::uint32_t number = key_numbers.find_or_add(utf8, fresh);
    if (number != KeyNumbers::none) {
      tape_.push_back(fresh ? host::build_new_key : host::build_known_key);
      tape_.push_back(number);
      if (!fresh) return;
      numbered = true;  // the text follows, as a key's
    }
  }
  if (!numbered) op(code);
  tape_.push_back(size);
  const std::size_t at = tape_.size();
  tape_.resize(at + (std::size_t{size} + 3) / 4);
  if (size != 0) std::memcpy(tape_.data() + at, utf8.data(), size);
}

void ScriptBuilder::begin_object() {
  op(host::build_object);
  ++depth_;
}

void ScriptBuilder::key(std::string_view key) { text(host::build_key, key); }

void ScriptBuilder::end_object() {
  if (depth_ == 0) return;
  op(host::build_end);
  --depth_;
  value_written();
}

void ScriptBuilder::begin_array() {
  op(host::build_array);
  ++depth_;
}

void ScriptBuilder::end_array() { end_object(); }

void ScriptBuilder::number(double v) {
  op(host::build_number);
  numbers_.push_back(v);
  value_written();
}

// Script numbers are doubles; integers beyond 2^53 round as they would in the page.
void ScriptBuilder::integer(std::int64_t v) { number(static_cast<double>(v)); }

void ScriptBuilder::unsigned_integer(std::uint64_t v) { number(static_cast<double>(v)); }

void ScriptBuilder::string(std::string_view utf8) {
  text(host::build_string, utf8);
  value_written();
}

void ScriptBuilder::boolean(bool v) {
  op(v ? host::build_true : host::build_false);
  value_written();
}

void ScriptBuilder::null() {
  op(host::build_null);
  value_written();
}

}  // namespace pv::value::wasm
