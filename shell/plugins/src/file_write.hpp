#pragma once
// Writing files from the plugins: whole buffers, and replacing a file through a
// temporary one beside it so a failed write never leaves it half overwritten.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace pv::shell::plugins::detail {

std::string system_error(int err);

// Writes all `size` bytes, retrying interrupted writes; false with errno set on failure.
bool write_all(int fd, const void* data, std::size_t size);

// Fills the freshly created `temp` (open as `fd`, closed here) with `data`, gives it
// `mode` when set, flushes it to disk and renames it over `target`. On any failure
// `temp` is removed. 0, or the errno of the first failure.
int replace_through_temp(int fd, const std::filesystem::path& temp, const std::filesystem::path& target,
                         const void* data, std::size_t size, std::optional<mode_t> mode = std::nullopt);

}  // namespace pv::shell::plugins::detail
