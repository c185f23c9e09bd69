#pragma once
// Typed shared-state registry: one value per type, registered once at start-up.
// A second registration, or a lookup of a type never registered, is a fatal stop.
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "pv/shell/fatal.hpp"

namespace pv::shell {

class StateRegistry {
 public:
  template <class T>
  void manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)), std::move(value));
    if (!inserted) fatal_stop("state registered twice", typeid(T).name());
  }

  // The registered value; fatal when the type was never registered.
  template <class T>
  T& get() const {
    auto value = try_get<T>();
    if (!value) fatal_stop("state never registered", typeid(T).name());
    return *value;
  }

  template <class T>
  std::shared_ptr<T> try_get() const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace pv::shell
