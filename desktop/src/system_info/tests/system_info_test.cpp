/*
 * Runs the collector against small file trees built in a temporary folder and compares the result
 * with exact JSON or single fields. The fixture writes the files that a test names, and the test
 * then passes the folder as the root, so results do not depend on the host. The caption, build and
 * trimming rules are tested directly on strings. Only the last test reads the real machine, so it
 * needs a Linux host with /proc mounted.
 */
#include "pv/system_info/system_info.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace pv::system_info;

namespace {

// Gives each test an empty root folder. The process id in its name keeps test processes running at
// the same time apart, and SetUp clears whatever an earlier run with the same id left behind.
class FixtureTree : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("pv-sysinfo-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Creates the parent folders as needed and replaces a file that already exists.
  void put(const std::string& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  // An empty driver means that no driver link is made. Creating a link that exists throws, so a
  // card with a driver can be added only once per tree.
  void card(const std::string& name, const std::string& vendor, const std::string& device,
            const std::string& driver) {
    put("sys/class/drm/" + name + "/device/vendor", vendor + "\n");
    put("sys/class/drm/" + name + "/device/device", device + "\n");
    if (!driver.empty()) {
      fs::create_directories(root_ / "sys/bus/pci/drivers" / driver);
      fs::create_symlink(root_ / "sys/bus/pci/drivers" / driver,
                         root_ / "sys/class/drm" / name / "device/driver");
    }
  }
  fs::path root_;
};

TEST_F(FixtureTree, EveryKeyInOrderFromAFullTree) {
  // Lists two processors while the online file below names four, so the expected 4 shows which
  // source wins. The second model name must be ignored, and the no-break space after the first
  // must be trimmed.
  put("proc/cpuinfo",
      "processor\t: 0\nmodel name\t:  Example CPU @ 3.0GHz \u00a0\n\n"
      "processor\t: 1\nmodel name\t: Other\n");
  put("sys/devices/system/cpu/online", "0-3\n");
  for (int cpu = 0; cpu < 4; ++cpu) {
    const auto dir = "sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    put(dir + "physical_package_id", "0\n");
    // Gives core ids 0, 0, 1, 1 in one package, hence 2 physical cores.
    put(dir + "core_id", std::to_string(cpu / 2) + "\n");  // two threads per core
  }
  // The expected total is 16318496 * 1024 = 16710139904 bytes.
  put("proc/meminfo", "MemTotal:       16318496 kB\nMemFree: 1 kB\n");
  put("etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
                        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  put("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
  put("usr/share/misc/pci.ids",
      "# list\n8086  Intel Corporation\n\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
      "10de  NVIDIA Corporation\n\t1eb8  TU104GL [Tesla T4]\n");
  // Added in the order 0, 10, 2 but expected as 0, 2, 10. Vendor 1af4 is not in the list above, so
  // card2 must show its ids as the name, and its driver has no version file.
  card("card0", "0x8086", "0x3e92", "i915");
  card("card10", "0x10de", "0x1eb8", "");
  card("card2", "0x1af4", "0x1050", "virtio-pci");
  // A connector entry, which must not appear as a fourth GPU.
  put("sys/class/drm/card0-HDMI-A-1/status", "connected\n");
  put("sys/module/i915/version", "1.6.0\n");
  put("sys/class/dmi/id/sys_vendor", "ACME\n");
  put("sys/class/dmi/id/product_name", "Workstation 9\n");
  put("sys/class/dmi/id/bios_vendor", "ACME BIOS\n");
  put("sys/class/dmi/id/bios_version", "1.2.3\n");

  EXPECT_EQ(to_json(collect_system_info(root_)),
            "{\"cpuBrand\":\"Example CPU @ 3.0GHz\",\"cpuPhysicalCores\":2,\"cpuLogicalCores\":4,"
            "\"totalMemoryBytes\":16710139904,\"osName\":\"Debian GNU/Linux\","
            "\"osLongVersion\":\"Debian GNU/Linux 12 (bookworm)\",\"osCaption\":\"Debian GNU/Linux (12)\","
            "\"osBuild\":\"12\",\"kernelVersion\":\"6.1.0-18-amd64\",\"gpus\":["
            "{\"name\":\"CoffeeLake-S GT2 [UHD Graphics 630]\",\"manufacturer\":\"Intel Corporation\",\"driverVersion\":\"1.6.0\"},"
            "{\"name\":\"1af4:1050\",\"manufacturer\":\"\",\"driverVersion\":\"\"},"
            "{\"name\":\"TU104GL [Tesla T4]\",\"manufacturer\":\"NVIDIA Corporation\",\"driverVersion\":\"\"}],"
            "\"systemManufacturer\":\"ACME\",\"systemModel\":\"Workstation 9\","
            "\"biosVendor\":\"ACME BIOS\",\"biosVersion\":\"1.2.3\"}");
}

TEST_F(FixtureTree, AnEmptyTreeGivesEmptyValuesNeverAnError) {
  EXPECT_EQ(to_json(collect_system_info(root_ / "missing")),
            "{\"cpuBrand\":\"\",\"cpuPhysicalCores\":0,\"cpuLogicalCores\":0,\"totalMemoryBytes\":0,"
            "\"osName\":\"\",\"osLongVersion\":\"\",\"osCaption\":\"\",\"osBuild\":\"\","
            "\"kernelVersion\":\"\",\"gpus\":[],\"systemManufacturer\":\"\",\"systemModel\":\"\","
            "\"biosVendor\":\"\",\"biosVersion\":\"\"}");
}

TEST_F(FixtureTree, BuildIdWinsOverVersionIdAndUnreadableFilesAreEmpty) {
  // Written only to the fallback location, and without VERSION_ID, so the caption is the name
  // alone.
  put("usr/lib/os-release", "NAME=Arch\nBUILD_ID=rolling\n");
  fs::create_directories(root_ / "sys/class/dmi/id/sys_vendor");  // a folder, not a file
  put("proc/cpuinfo", "processor : 0\n");
  const auto info = collect_system_info(root_);
  EXPECT_EQ(info.os_caption, "Arch");
  EXPECT_EQ(info.os_build, "rolling");
  EXPECT_EQ(info.system_manufacturer, "");
  EXPECT_EQ(info.cpu_brand, "");
  EXPECT_EQ(info.cpu_logical_cores, 1u) << "counted from cpuinfo without the online list";
}

// Debian's point release (etc/debian_version) is the build and stands in the long version;
// a release file that is not the version id's point release changes nothing.
TEST_F(FixtureTree, DebiansPointReleaseIsTheBuildAndStandsInTheLongVersion) {
  struct Case {
    const char* debian_version;  // nullptr: no such file
    const char* long_version;
    const char* build;
  };
  // The refused rows fail for different reasons: "trixie/sid" and "13.1" do not start with "12.",
  // and "12." has nothing after the dot. The row without a newline shows that the line end is
  // optional.
  const Case cases[] = {
      {"12.11\n", "Debian GNU/Linux 12.11 (bookworm)", "12.11"},
      {"12.4", "Debian GNU/Linux 12.4 (bookworm)", "12.4"},
      {"trixie/sid\n", "Debian GNU/Linux 12 (bookworm)", "12"},
      {"13.1\n", "Debian GNU/Linux 12 (bookworm)", "12"},
      {"12.\n", "Debian GNU/Linux 12 (bookworm)", "12"},
      {nullptr, "Debian GNU/Linux 12 (bookworm)", "12"},
  };
  for (const auto& c : cases) {
    // Clears the previous row's files; otherwise the nullptr row would still find the
    // debian_version written before it.
    fs::remove_all(root_);
    put("etc/os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    if (c.debian_version != nullptr) put("etc/debian_version", c.debian_version);
    const auto info = collect_system_info(root_);
    const std::string name = c.debian_version == nullptr ? "(none)" : c.debian_version;
    EXPECT_EQ(info.os_long_version, c.long_version) << name;
    EXPECT_EQ(info.os_build, c.build) << name;
    EXPECT_EQ(info.os_caption, "Debian GNU/Linux (12)") << name;
  }
}

TEST(Compose, CaptionAndBuildRules) {
  EXPECT_EQ(compose_caption("Windows 10 Pro", "22H2"), "Windows 10 Pro (22H2)");
  EXPECT_EQ(compose_caption("", "23H2"), "23H2");
  EXPECT_EQ(compose_caption("Debian", ""), "Debian");
  EXPECT_EQ(compose_caption("", ""), "");
  EXPECT_EQ(compose_caption(" ", ""), " ") << "nothing is trimmed";
  EXPECT_EQ(compose_build("22631", 3155u), "22631.3155");
  // An update of 0 is a real value and is appended; only nullopt leaves the suffix out.
  EXPECT_EQ(compose_build("22631", 0u), "22631.0");
  EXPECT_EQ(compose_build("22631", std::nullopt), "22631");
  EXPECT_EQ(compose_build("", 3155u), "");
}

TEST(Trim, UnicodeWhiteSpace) {
  EXPECT_EQ(trim_white_space(" \t\nx y\r\n"), "x y");
  // Covers two-byte and three-byte characters at both the range check and the fixed list: U+2003
  // and U+2009 lie in U+2000..U+200A, the other two are listed singly.
  EXPECT_EQ(trim_white_space("\u2003\u3000brand\u00a0\u2009"), "brand");
  // U+200B comes directly after the end of that range, so this guards its upper bound.
  EXPECT_EQ(trim_white_space("\u200bz"), "\u200bz") << "a zero-width space is not White_Space";
  EXPECT_EQ(trim_white_space(""), "");
}

TEST(ThisMachine, LogicalCoresAndMemoryMatchTheSystem) {
  const auto info = collect_system_info("/");
  EXPECT_EQ(info.cpu_logical_cores, static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
  EXPECT_EQ(info.total_memory_bytes % 1024, 0u);
  // Needed beside the check above, because a total of 0 from an unreadable meminfo is also a
  // multiple of 1024.
  EXPECT_GT(info.total_memory_bytes, 0u);
}

}  // namespace
