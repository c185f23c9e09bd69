/*
 * Gathers facts about a Linux computer from text files and links under proc, sys, etc and usr, and
 * turns them into one JSON object. collect_system_info drives the work: it reads each source
 * through read_text, cuts or parses the text with the small helpers, and fills a SystemInfo that
 * to_json then writes out. The helpers share no state and signal a missing or malformed source by
 * an empty value, so one bad file leaves the other fields intact. Paths are joined to the given
 * root, which is why they are written without a leading slash.
 */
#include "pv/system_info/system_info.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace pv::system_info {
namespace fs = std::filesystem;
namespace {

// Reads to the end of the stream instead of asking for the size first, because files under /proc
// report a size of 0. A missing path or a folder gives nullopt, while an empty file gives an empty
// string; the os-release fallback relies on that difference.
std::optional<std::string> read_text(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return out.str();
}

// Without a newline, find returns npos and substr takes the whole text, so "12.4" and "12.4\n"
// give the same result.
std::string first_line(const std::optional<std::string>& text) {
  if (!text) return {};
  auto line = text->substr(0, text->find('\n'));
  return trim_white_space(line);
}

// The length of the White_Space character at the start of `s`, or 0.
std::size_t white_space_at(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  // Yields the length of the sequence if the text starts with it, else 0. The sequences all differ
  // and none is the start of another, so at most one term of the sum below is non-zero and the sum
  // is the matched length.
  auto is = [&](std::string_view seq) { return s.substr(0, seq.size()) == seq ? seq.size() : 0; };
  if (auto n = is("\xC2\x85") + is("\xC2\xA0") + is("\xE1\x9A\x80") + is("\xE2\x80\xA8") +
               is("\xE2\x80\xA9") + is("\xE2\x80\xAF") + is("\xE2\x81\x9F") + is("\xE3\x80\x80"))
    return n;
  if (s.size() >= 3 && s.substr(0, 2) == "\xE2\x80" && static_cast<unsigned char>(s[2]) >= 0x80 &&
      static_cast<unsigned char>(s[2]) <= 0x8A)
    return 3;  // U+2000..U+200A
  return 0;
}

// Tries the last one, two and three bytes, and accepts a match only if it fills the whole tail.
// For "x\xC2\xA0" the tail "\xA0" alone is no match, then "\xC2\xA0" matches with length 2.
std::size_t white_space_before(std::string_view s) {
  for (std::size_t len = 1; len <= std::min<std::size_t>(3, s.size()); ++len)
    if (white_space_at(s.substr(s.size() - len)) == len) return len;
  return 0;
}

// KEY=value lines of os-release; values may be quoted.
std::map<std::string, std::string> parse_os_release(const std::optional<std::string>& text) {
  std::map<std::string, std::string> values;
  if (!text) return values;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    // Quotes are removed only when the same mark stands at both ends; otherwise the value is kept
    // as written.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      const char quote = value.front();
      std::string unquoted;
      for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // Backslash escapes count only inside double quotes. The bound keeps the closing quote
        // from being taken as the escaped character, so a backslash right before it stays in the
        // value.
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
        unquoted.push_back(value[i]);
      }
      value = unquoted;
    }
    // A key that occurs twice keeps its last value.
    values[line.substr(0, eq)] = value;
  }
  return values;
}

// "12.11" from a version id "12" and a release file's first line "12.11"; empty unless the
// line is that version id, a dot and more digits and dots (a testing release says "trixie/sid").
std::string point_release(const std::string& version_id, const std::string& line) {
  // The length test turns away a bare "12." for version id "12". Including the dot in the prefix
  // keeps "120.1" from passing as a point release of 12.
  if (version_id.empty() || line.size() <= version_id.size() + 1 || line.rfind(version_id + ".", 0) != 0) return {};
  for (char c : line.substr(version_id.size() + 1))
    if ((c < '0' || c > '9') && c != '.') return {};
  return line;
}

// Reads the leading digits and ignores what follows, so "16318496 kB" gives 16318496. Leading
// spaces, a sign, no digits or a value too large for T give nullopt.
template <class T>
std::optional<T> parse_unsigned(std::string_view text, int base = 10) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// "0-3,5,7-8" -> 7
std::uint32_t count_cpu_list(std::string_view list) {
  std::uint32_t count = 0;
  while (!list.empty()) {
    auto comma = list.find(',');
    auto item = list.substr(0, comma);
    auto dash = item.find('-');
    auto first = parse_unsigned<std::uint32_t>(item.substr(0, dash));
    auto last = dash == std::string_view::npos ? first : parse_unsigned<std::uint32_t>(item.substr(dash + 1));
    // A single number has last equal to first and adds 1, so "0-3,5,7-8" adds 4, 1 and 2.
    // Unparsable or reversed items add nothing.
    if (first && last && *last >= *first) count += *last - *first + 1;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return count;
}

struct PciNames {
  std::string vendor;
  std::string device;
};

// Looks a vendor and device up in the PCI id list ("vvvv  Vendor", "\tdddd  Device").
PciNames lookup_pci(const fs::path& root, std::string_view vendor, std::string_view device) {
  PciNames names;
  // The second list is read only if the first cannot be opened or gives no vendor name; a known
  // vendor with an unknown device ends the search too.
  for (const char* list : {"usr/share/misc/pci.ids", "usr/share/hwdata/pci.ids"}) {
    std::ifstream in(root / list);
    if (!in) continue;
    std::string line;
    bool in_vendor = false;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      if (line[0] != '\t') {
        // The next unindented line ends the vendor's block. Reading on could pick up the same
        // device id under another vendor.
        if (in_vendor) break;
        // Compares four characters with the whole id, so an empty id or one of another length
        // never matches. The name starts at offset 6, after the id and two spaces.
        if (line.size() > 6 && line.compare(0, 4, vendor) == 0 && line[4] == ' ') {
          in_vendor = true;
          names.vendor = trim_white_space(line.substr(6));
        }
      } else if (in_vendor && line.size() > 7 && line[1] != '\t' && line.compare(1, 4, device) == 0 &&
                 line[5] == ' ') {
        names.device = trim_white_space(line.substr(7));
        break;
      }
    }
    if (!names.vendor.empty()) break;
  }
  return names;
}

// Brings a sysfs value into the form used by the id list: "0x3E92\n" becomes "3e92". An unreadable
// file gives an empty string.
std::string pci_id(const fs::path& file) {
  auto text = first_line(read_text(file));
  if (text.rfind("0x", 0) == 0) text = text.substr(2);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::vector<GpuInfo> collect_gpus(const fs::path& root) {
  // Keyed by number, because directory order is unspecified and sorting by name would put card10
  // before card2.
  std::map<std::uint64_t, fs::path> cards;
  std::error_code ec;
  for (fs::directory_iterator it(root / "sys/class/drm", ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    if (name.rfind("card", 0) != 0 || name.size() == 4) continue;
    const auto digits = std::string_view(name).substr(4);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;  // connector entries such as card0-HDMI-A-1
    if (auto n = parse_unsigned<std::uint64_t>(digits)) cards.emplace(*n, it->path());
  }
  std::vector<GpuInfo> gpus;
  for (const auto& [number, card] : cards) {
    const fs::path device = card / "device";
    const auto vendor = pci_id(device / "vendor");
    const auto product = pci_id(device / "device");
    // A card without either id has nothing to be named by and is left out.
    if (vendor.empty() && product.empty()) continue;
    const auto names = lookup_pci(root, vendor, product);
    GpuInfo gpu;
    // An unlisted device is shown by its ids, such as "1af4:1050".
    gpu.name = names.device.empty() ? vendor + ":" + product : names.device;
    gpu.manufacturer = names.vendor;
    std::error_code link_ec;
    // Only the last part of the link's target matters: a link ending in "i915" leads to
    // sys/module/i915/version. Without a link or that file the version stays empty.
    const auto driver = fs::read_symlink(device / "driver", link_ec);
    if (!link_ec && !driver.filename().empty())
      gpu.driver_version = first_line(read_text(root / "sys/module" / driver.filename() / "version"));
    gpus.push_back(std::move(gpu));
  }
  return gpus;
}

}  // namespace

std::string trim_white_space(std::string_view text) {
  while (auto n = white_space_at(text)) text.remove_prefix(n);
  while (auto n = white_space_before(text)) text.remove_suffix(n);
  return std::string(text);
}

std::string compose_caption(std::string_view product, std::string_view display_version) {
  if (!product.empty() && !display_version.empty())
    return std::string(product) + " (" + std::string(display_version) + ")";
  return std::string(product.empty() ? display_version : product);
}

std::string compose_build(std::string_view build, std::optional<std::uint32_t> update) {
  if (build.empty()) return {};
  if (!update) return std::string(build);
  return std::string(build) + "." + std::to_string(*update);
}

SystemInfo collect_system_info(const fs::path& root) {
  SystemInfo info;

  if (auto cpuinfo = read_text(root / "proc/cpuinfo")) {
    std::istringstream in(*cpuinfo);
    std::string line;
    std::uint32_t processors = 0;
    while (std::getline(in, line)) {
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      const auto key = trim_white_space(line.substr(0, colon));
      if (key == "processor") ++processors;
      // Takes the brand from the first processor's block only; later blocks are counted but cannot
      // change it.
      if (key == "model name" && info.cpu_brand.empty() && processors <= 1)
        info.cpu_brand = trim_white_space(line.substr(colon + 1));
    }
    info.cpu_logical_cores = processors;
  }
  // The online list replaces the cpuinfo count, unless it is unreadable or yields 0.
  if (auto online = read_text(root / "sys/devices/system/cpu/online"))
    if (auto n = count_cpu_list(first_line(online))) info.cpu_logical_cores = n;

  // Core ids repeat across packages, so a core is identified by the pair. Hardware threads of one
  // core give the same pair and are counted once.
  std::set<std::pair<std::string, std::string>> cores;
  std::error_code ec;
  for (fs::directory_iterator it(root / "sys/devices/system/cpu", ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto name = it->path().filename().string();
    // Requires digits after "cpu", which skips neighbours such as cpufreq and cpuidle.
    if (name.size() <= 3 || name.rfind("cpu", 0) != 0 ||
        !std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    auto package = read_text(it->path() / "topology/physical_package_id");
    auto core = read_text(it->path() / "topology/core_id");
    if (package && core) cores.emplace(first_line(package), first_line(core));
  }
  info.cpu_physical_cores = static_cast<std::uint32_t>(cores.size());

  if (auto meminfo = read_text(root / "proc/meminfo")) {
    std::istringstream in(*meminfo);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("MemTotal:", 0) != 0) continue;
      auto digits = trim_white_space(line.substr(9));
      // The kB of meminfo are units of 1024 bytes. A value whose product would not fit in 64 bits
      // leaves the total at 0.
      if (auto kib = parse_unsigned<std::uint64_t>(digits); kib && *kib <= UINT64_MAX / 1024)
        info.total_memory_bytes = *kib * 1024;
      break;
    }
  }

  auto os_release = read_text(root / "etc/os-release");
  if (!os_release) os_release = read_text(root / "usr/lib/os-release");
  auto os = parse_os_release(os_release);
  // Indexing the map adds an empty string for an absent key, so missing entries need no check of
  // their own.
  info.os_name = os["NAME"];
  info.os_long_version = os["PRETTY_NAME"];
  info.os_caption = compose_caption(os["NAME"], os["VERSION_ID"]);
  info.os_build = compose_build(os["BUILD_ID"].empty() ? os["VERSION_ID"] : os["BUILD_ID"], std::nullopt);
  // os-release names the major release only; Debian keeps its point release apart.
  const auto point = point_release(os["VERSION_ID"], first_line(read_text(root / "etc/debian_version")));
  // Runs after the caption is composed, so the caption keeps the plain version id. A point release
  // replaces even a BUILD_ID, and only the first occurrence of the id in the long version is
  // changed.
  if (!point.empty()) {
    info.os_build = point;
    const auto& id = os["VERSION_ID"];
    auto& long_version = info.os_long_version;
    if (const auto at = long_version.find(id); at != std::string::npos) long_version.replace(at, id.size(), point);
  }
  info.kernel_version = first_line(read_text(root / "proc/sys/kernel/osrelease"));

  info.gpus = collect_gpus(root);

  const fs::path dmi = root / "sys/class/dmi/id";
  info.system_manufacturer = first_line(read_text(dmi / "sys_vendor"));
  info.system_model = first_line(read_text(dmi / "product_name"));
  info.bios_vendor = first_line(read_text(dmi / "bios_vendor"));
  info.bios_version = first_line(read_text(dmi / "bios_version"));
  return info;
}

std::string to_json(const SystemInfo& info) {
  // The ordered type writes keys in the order they are assigned, so moving a line here changes the
  // output.
  nlohmann::ordered_json out;
  out["cpuBrand"] = info.cpu_brand;
  out["cpuPhysicalCores"] = info.cpu_physical_cores;
  out["cpuLogicalCores"] = info.cpu_logical_cores;
  out["totalMemoryBytes"] = info.total_memory_bytes;
  out["osName"] = info.os_name;
  out["osLongVersion"] = info.os_long_version;
  out["osCaption"] = info.os_caption;
  out["osBuild"] = info.os_build;
  out["kernelVersion"] = info.kernel_version;
  // Set explicitly so that a machine without GPUs gives [] instead of a missing key.
  out["gpus"] = nlohmann::ordered_json::array();
  for (const auto& gpu : info.gpus)
    out["gpus"].push_back(nlohmann::ordered_json{
        {"name", gpu.name}, {"manufacturer", gpu.manufacturer}, {"driverVersion", gpu.driver_version}});
  out["systemManufacturer"] = info.system_manufacturer;
  out["systemModel"] = info.system_model;
  out["biosVendor"] = info.bios_vendor;
  out["biosVersion"] = info.bios_version;
  // Sources may hold bytes that are not UTF-8; with the replace handler they become U+FFFD, where
  // the default handler would throw.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string get_system_info() { return to_json(collect_system_info("/")); }

}  // namespace pv::system_info
