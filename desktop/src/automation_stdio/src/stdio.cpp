#include "pv/automation/stdio.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include "pv/automation/intake.hpp"
#include "pv/automation/writer.hpp"
#include "pv/shell/fatal.hpp"

namespace pv::automation {

namespace {

std::mutex g_stdio_mutex;
std::optional<StdioEndpoints> g_private_stdio;

constexpr std::size_t kThreadStack = 2 * 1024 * 1024;

struct ThreadTask {
  virtual ~ThreadTask() = default;
  virtual void run() = 0;
};

template <class F>
struct ThreadTaskOf final : ThreadTask {
  explicit ThreadTaskOf(F&& f) : body(std::move(f)) {}
  void run() override { body(); }
  F body;
};

extern "C" void* automation_thread_entry(void* arg) {
  std::unique_ptr<ThreadTask> task(static_cast<ThreadTask*>(arg));
  task->run();
  return nullptr;
}

template <class F>
void spawn_detached(F&& body) {
  auto task = std::make_unique<ThreadTaskOf<std::decay_t<F>>>(std::forward<F>(body));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kThreadStack);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, automation_thread_entry, task.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) pv::shell::fatal_stop("unable to create an automation thread", std::strerror(rc));
  (void)task.release();  // the thread owns it now
}

[[noreturn]] void stdio_failure(const char* what) {
  pv::shell::fatal_stop("automation standard input and output", std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

StdioEndpoints take_private_stdio() {
  std::lock_guard lock(g_stdio_mutex);
  if (g_private_stdio) return *g_private_stdio;
  // A closed record pipe must become a write error, never a signal.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGPIPE, &ignore, nullptr) != 0) stdio_failure("ignore SIGPIPE");

  StdioEndpoints endpoints;
  endpoints.input_fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (endpoints.input_fd < 0) stdio_failure("copy standard input");
  endpoints.output_fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (endpoints.output_fd < 0) stdio_failure("copy standard output");

  // Children inherit fds 0 and 1: give them nothing that reaches the pipes.
  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_fd < 0) stdio_failure("open /dev/null");
  if (dup2(null_fd, STDIN_FILENO) < 0) stdio_failure("replace standard input");
  close(null_fd);
  if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) stdio_failure("point standard output at standard error");
  g_private_stdio = endpoints;
  return endpoints;
}

void start_automation_threads(AutomationState& state) {
  std::optional<StdioEndpoints> endpoints;
  {
    std::lock_guard lock(g_stdio_mutex);
    endpoints = g_private_stdio;
  }
  start_automation_threads(state, endpoints ? *endpoints : take_private_stdio());
}

void start_automation_threads(AutomationState& state, StdioEndpoints endpoints) {
  auto transport = state.lock();
  if (transport.poisoned()) pv::shell::fatal_stop("automation state");
  if (!transport->outputReceiver) return;
  OutputReceiver receiver = std::move(*transport->outputReceiver);
  transport->outputReceiver.reset();
  receiver.allow_direct_writes(endpoints.output_fd);
  std::shared_ptr<TerminalReason> cell = transport->terminalReason;
  transport.unlock();

  std::shared_ptr<AutomationState> writer_state = state.shared_from_this();
  spawn_detached([receiver = std::move(receiver), cell = std::move(cell), writer_state = std::move(writer_state),
                  fd = endpoints.output_fd]() mutable {
    automation_stdout_writer(std::move(receiver), std::move(cell), std::move(writer_state), fd);
  });
  std::shared_ptr<AutomationState> reader_state = state.shared_from_this();
  spawn_detached([reader_state = std::move(reader_state), fd = endpoints.input_fd]() mutable {
    const std::uint64_t line_limit = load_automation_limits().maxRequestBytes;
    automation_stdin_reader(std::move(reader_state), fd, line_limit);
  });
}

}  // namespace pv::automation
