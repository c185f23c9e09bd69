#include "pv/dispatch/task_pool.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pv::dispatch {
namespace {

class TaskPool {
 public:
  explicit TaskPool(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) std::thread([this] { work(); }).detach();
  }
  void push(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      try {
        task();
      } catch (...) {
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
};

TaskPool& shared_pool() {
  // Never destroyed: detached workers may still run while the process exits.
  static TaskPool* pool = new TaskPool(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
  return *pool;
}

}  // namespace

void spawn_task(std::function<void()> task) { shared_pool().push(std::move(task)); }

}  // namespace pv::dispatch
