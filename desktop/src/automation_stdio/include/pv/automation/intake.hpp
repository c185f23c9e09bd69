#pragma once
// The reader side: standard input turned into bounded lines, each line checked
// and either refused with a record or queued for the host.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pv/automation/host_messages.hpp"

namespace pv::automation {

enum class LineOutcome { Line, OverLong, EndOfInput, UnterminatedTail, ReadFailure };

// Splits a byte stream at line feeds without ever keeping more than `max_bytes`
// of one line; an over-long line is consumed and dropped as it streams.
class LineReader {
 public:
  LineReader(int fd, std::uint64_t max_bytes, std::size_t buffer_bytes = 64 * 1024);
  // On Line, `line` holds the bytes before the line feed, one trailing CR removed. On
  // UnterminatedTail it holds the bytes after the last line feed as they came, or nothing
  // when they went over `max_bytes` (a tail is never empty otherwise).
  LineOutcome next(std::string& line);

 private:
  // Bytes available in the buffer; reads more when empty. 0 at end of input, -1 on failure.
  long fill();

  int fd_;
  std::uint64_t max_bytes_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// Checks one complete line against the transport and queues it when accepted;
// the records to deliver. Runs with the transport lock held.
Batch accept_request_line(TransportCore& core, std::string_view line);

// Body of the reader thread.
void automation_stdin_reader(std::shared_ptr<AutomationState> state, int input_fd,
                             std::uint64_t max_request_bytes);

}  // namespace pv::automation
