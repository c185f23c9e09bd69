#pragma once
// Standard input and output in the automation launch mode, and the two threads.
#include <memory>

#include "pv/automation/transport.hpp"

namespace pv::automation {

struct StdioEndpoints {
  int input_fd = -1;
  int output_fd = -1;
};

// Takes private close-on-exec copies of standard input and output for the reader
// and writer, then points fd 0 at /dev/null and fd 1 at standard error, so no
// child process can write into the record stream or hold the pipes open. Ignores
// SIGPIPE. Call once, in the automation launch mode, right after the launch-mode
// decision and before any thread exists. A failure stops the program.
StdioEndpoints take_private_stdio();

// Starts the writer thread and then the reader thread (detached, 2 MiB stacks)
// on the endpoints of take_private_stdio(). A second call starts nothing.
void start_automation_threads(AutomationState& state);
// The same on given endpoints (the harness).
void start_automation_threads(AutomationState& state, StdioEndpoints endpoints);

}  // namespace pv::automation
