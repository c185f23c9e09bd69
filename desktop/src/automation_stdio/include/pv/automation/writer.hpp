#pragma once
// The writer side: the only code that writes the record stream.
#include <memory>

#include "pv/automation/transport.hpp"

namespace pv::automation {

// The line written `copies` times; false on the first failed write.
bool write_json_line(int output_fd, const OutputLine& line);

// Body of the writer thread.
void automation_stdout_writer(OutputReceiver receiver, std::shared_ptr<TerminalReason> cell,
                              std::shared_ptr<AutomationState> state, int output_fd);

}  // namespace pv::automation
