#pragma once
// The shared pool of worker threads that answers the task commands. Created on
// first use, one for the whole process; its threads live until the process ends.
#include <functional>

namespace pv::dispatch {

// Queues `task` and returns at once. An exception escaping the task is swallowed
// (a task answers its own failures; see the arms).
void spawn_task(std::function<void()> task);

}  // namespace pv::dispatch
