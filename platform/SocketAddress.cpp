#include "platform/SocketAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "platform/SystemCall.h"

namespace orvane {
namespace {

template <typename Structure>
std::string bytesOf(const Structure& structure, std::size_t length = sizeof(Structure)) {
  return {reinterpret_cast<const char*>(&structure), std::min(length, sizeof(Structure))};
}

/// Copied, since the bytes need not be aligned. What they lack stays 0.
template <typename Structure>
Structure structureOf(std::string_view bytes) {
  Structure structure{};
  bytes.copy(reinterpret_cast<char*>(&structure), sizeof structure);
  return structure;
}

std::string askSocket(int socket, int (*ask)(int, sockaddr*, socklen_t*)) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return ask(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? bytesOf(address, length) : std::string();
}

}  // namespace

std::optional<std::string> parseIPV4Address(const std::string& text) {
  const sockaddr_in address{.sin_family = AF_INET, .sin_addr = {inet_addr(text.c_str())}};
  if (holdsZeroByte(text) || address.sin_addr.s_addr == INADDR_NONE) return std::nullopt;
  return bytesOf(address);
}

std::optional<std::string> parseIPV6Address(const std::string& text) {
  sockaddr_in6 address{.sin6_family = AF_INET6};
  if (holdsZeroByte(text) || inet_pton(AF_INET6, text.c_str(), &address.sin6_addr) != 1) return std::nullopt;
  return bytesOf(address);
}

std::optional<std::string_view> leadingSocketAddress(std::string_view bytes) {
  const sa_family_t family = structureOf<sockaddr>(bytes).sa_family;
  const std::size_t length = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  if ((family != AF_INET && family != AF_INET6) || bytes.size() < length) return std::nullopt;
  return bytes.substr(0, length);
}

std::string peerAddressOfSocket(int socket) { return askSocket(socket, getpeername); }
std::string localAddressOfSocket(int socket) { return askSocket(socket, getsockname); }

bool isIPV6SocketAddress(std::string_view structure) { return structureOf<sockaddr>(structure).sa_family == AF_INET6; }

std::string hostOfSocketAddress(std::string_view structure) {
  char text[INET6_ADDRSTRLEN];
  if (isIPV6SocketAddress(structure)) {
    const in6_addr host = structureOf<sockaddr_in6>(structure).sin6_addr;
    return inet_ntop(AF_INET6, &host, text, sizeof text);
  }
  const in_addr host = structureOf<sockaddr_in>(structure).sin_addr;
  return inet_ntop(AF_INET, &host, text, sizeof text);
}

int portOfSocketAddress(std::string_view structure) {
  return ntohs(isIPV6SocketAddress(structure) ? structureOf<sockaddr_in6>(structure).sin6_port
                                              : structureOf<sockaddr_in>(structure).sin_port);
}

}  // namespace orvane
