#pragma once
// A summary of the computer for diagnostic reports. Every source is read under
// one root folder ("/" on a real machine, a fixture tree in tests); whatever
// cannot be read becomes an empty string, 0 or an empty list. Nothing is cached.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::system_info {

struct GpuInfo {
  std::string name;
  std::string manufacturer;
  std::string driver_version;
};

struct SystemInfo {
  std::string cpu_brand;
  std::uint32_t cpu_physical_cores = 0;
  std::uint32_t cpu_logical_cores = 0;
  std::uint64_t total_memory_bytes = 0;
  std::string os_name;
  std::string os_long_version;
  std::string os_caption;
  std::string os_build;
  std::string kernel_version;
  std::vector<GpuInfo> gpus;
  std::string system_manufacturer;
  std::string system_model;
  std::string bios_vendor;
  std::string bios_version;
};

SystemInfo collect_system_info(const std::filesystem::path& root);

// Compact JSON, keys in the record's order.
std::string to_json(const SystemInfo& info);

// The command's answer on this machine.
std::string get_system_info();

// "P (D)", or whichever of the two is non-empty.
std::string compose_caption(std::string_view product, std::string_view display_version);
// "B.U", or B alone without U; empty without B.
std::string compose_build(std::string_view build, std::optional<std::uint32_t> update);
// Trims Unicode White_Space from both ends of UTF-8 text.
std::string trim_white_space(std::string_view text);

}  // namespace pv::system_info
