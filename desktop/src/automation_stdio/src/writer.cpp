#include "pv/automation/writer.hpp"

#include <exception>

#include "pv/automation/host_messages.hpp"
#include "pv/automation/json_text.hpp"
#include "pv/files/fs.hpp"
#include "pv/shell/trace.hpp"

namespace pv::automation {

bool write_json_line(int output_fd, const OutputLine& line) {
  if (line.copies == 0) return true;
  std::string buffer;
  buffer.reserve(128);
  StringSink sink(buffer);
  if (!write_json(sink, line.value)) return false;
  buffer.push_back('\n');
  for (std::uint64_t i = 0; i < line.copies; ++i) {
    // Standard output may be a non-blocking pipe: a full one is waited on, not failed.
    if (!pv::files::write_all_to(output_fd, buffer, pv::files::WhenFull::wait).ok()) return false;
  }
  PV_TRACE(Write);
  return true;  // the descriptor is unbuffered: nothing left to flush
}

void automation_stdout_writer(OutputReceiver receiver, std::shared_ptr<TerminalReason> cell,
                              std::shared_ptr<AutomationState> state, int output_fd) {
  bool write_failed = false;
  try {
    for (;;) {
      if (auto code = read_terminal_reason(*cell)) {
        write_failed = !write_json_line(output_fd, last_record(*code));
        break;
      }
      std::optional<OutputLine> line = receiver.recv();
      if (!line) break;
      if (read_terminal_reason(*cell)) continue;  // the last record replaces it
      if (!write_json_line(output_fd, *line)) {
        write_failed = true;
        break;
      }
      if (is_terminal_detached(line->value)) break;
    }
  } catch (...) {
    write_failed = true;  // a line that cannot be written ends the output like a failed write
  }
  cell.reset();
  receiver.close();
  if (write_failed) {
    try {
      auto transport = state->lock();
      if (!transport.poisoned()) record_terminal_failure(*transport, code::kOutputPipeFailed);
    } catch (...) {
      // Nothing is left to report it to; the transport lock is now poisoned.
    }
  }
  state.reset();
}

}  // namespace pv::automation
