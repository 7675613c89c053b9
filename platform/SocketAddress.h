// Socket addresses, each held as the bytes of its `sockaddr_in` or `sockaddr_in6`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvane {

/// The structure, with port 0, for a numeric host; none for any other text. IPv4 has the short forms of
/// inet_addr(3), and like it no all-ones address.
std::optional<std::string> parseIPV4Address(const std::string& text);
std::optional<std::string> parseIPV6Address(const std::string& text);

/// The structure that `bytes` start with; none when it is cut short or of another family.
std::optional<std::string_view> leadingSocketAddress(std::string_view bytes);

/// What the system reports for the far or the near end of a socket, of whatever family; empty when it fails.
std::string peerAddressOfSocket(int socket);
std::string localAddressOfSocket(int socket);

/// These take a whole structure.
bool isIPV6SocketAddress(std::string_view structure);
std::string hostOfSocketAddress(std::string_view structure);
int portOfSocketAddress(std::string_view structure);

}  // namespace orvane
