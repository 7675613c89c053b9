#include "platform/System.h"

#include <net/if_arp.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <compare>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Text.h"

namespace orvane {
namespace {

constexpr std::string_view kNoHardwareAddress = "000000000000";
constexpr std::size_t kAccountRecordSize = 16384;

/// The least of these is the primary one: built-in hardware comes before what may be unplugged or made up, and a cable
/// before a radio.
struct Interface {
  bool isVirtual;
  bool isRemovable;
  bool isWireless;
  std::string name;
  std::string address;

  friend auto operator<=>(const Interface&, const Interface&) = default;
};

std::string firstLineOf(const std::filesystem::path& file) {
  std::ifstream stream(file);
  std::string line;
  std::getline(stream, line);
  return line;
}

std::optional<Interface> ethernetInterfaceAt(const std::filesystem::path& folder) {
  std::string address = lowercase(replaceAll(firstLineOf(folder / "address"), ":", ""));
  if (wholeInteger(firstLineOf(folder / "type")) != ARPHRD_ETHER || address.size() != kNoHardwareAddress.size()) {
    return std::nullopt;
  }
  std::error_code ignored;
  return Interface{.isVirtual = !exists(folder / "device", ignored),
                   .isRemovable = read_symlink(folder / "device/subsystem", ignored).filename() == "usb",
                   .isWireless = exists(folder / "phy80211", ignored),
                   .name = folder.filename(),
                   .address = std::move(address)};
}

}  // namespace

std::optional<std::string> loginName() {
  std::string buffer(kAccountRecordSize, '\0');
  passwd account = {};
  passwd* found = nullptr;
  getpwuid_r(getuid(), &account, buffer.data(), buffer.size(), &found);
  if (found && *found->pw_name) return found->pw_name;
  if (getlogin_r(buffer.data(), buffer.size()) == 0 && buffer.front() != '\0') return buffer.c_str();
  return std::nullopt;
}

int processIdentifier() { return getpid(); }

std::optional<std::string> primaryHardwareAddress(const std::string& registry) {
  std::optional<Interface> primary;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(registry, error), end; entry != end; entry.increment(error)) {
    std::optional<Interface> candidate = ethernetInterfaceAt(entry->path());
    if (candidate && (!primary || *candidate < *primary)) primary = std::move(candidate);
  }
  if (error) return std::nullopt;
  return primary ? primary->address : std::string(kNoHardwareAddress);
}

std::optional<std::uint32_t> systemVersionNumber() {
  utsname system = {};
  if (uname(&system) != 0 || !leadingInteger(system.release)) return std::nullopt;
  std::vector<std::string_view> parts = split(system.release, ".");
  parts.resize(3);
  const auto part = [&parts](std::size_t index, std::int64_t highest) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(leadingInteger(parts[index]).value_or(0), 0, highest));
  };
  return part(0, 99) / 10 << 12 | part(0, 99) % 10 << 8 | part(1, 9) << 4 | part(2, 9);
}

std::optional<std::string> systemErrorText(int code) {
  static const locale_t kPlainLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  std::string text = strerror_l(code, kPlainLocale);
  if (text.empty() || text.starts_with("Unknown error")) return std::nullopt;
  return text;
}

}  // namespace orvane
