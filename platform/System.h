// What the system knows about its user, the computer and itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

/// The name of the user who runs the process, with or without a terminal. Never empty.
std::optional<std::string> loginName();

int processIdentifier();

/// The hardware address of the primary Ethernet interface as twelve lower-case hexadecimal digits, all "0" when there
/// is no such interface. None when `registry`, the kernel's folder of interfaces, cannot be searched.
///
/// The choice does not depend on routes or link states, so that it stays the same from one network to the next.
std::optional<std::string> primaryHardwareAddress(const std::string& registry = "/sys/class/net");

/// The kernel's version in four hexadecimal digits that read as decimal ones: 0x1234 for 12.3.4, 0x0610 for 6.1.0. A
/// part too large for its digits is given as nines.
std::optional<std::uint32_t> systemVersionNumber();

/// The C library's text for an `errno` value; none for a number that it does not know.
std::optional<std::string> systemErrorText(int code);

}  // namespace orvane
