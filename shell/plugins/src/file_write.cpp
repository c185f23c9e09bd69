#include "file_write.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace pv::shell::plugins::detail {

std::string system_error(int err) { return std::strerror(err); }

bool write_all(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

int replace_through_temp(int fd, const std::filesystem::path& temp, const std::filesystem::path& target,
                         const void* data, std::size_t size, std::optional<mode_t> mode) {
  bool ok = write_all(fd, data, size) && (!mode || ::fchmod(fd, *mode) == 0) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return err;
  }
  return 0;
}

}  // namespace pv::shell::plugins::detail
