/*
 * Wraps a socket address structure, kept as raw bytes in `_saddr`, and derives type, host, port
 * and URL from those bytes on each call. Text goes through the parsers, while foreign data and the
 * addresses of sockets pass through `addressWithData`, which answers nothing when no address leads
 * the bytes.
 */
#include <OrvaneKit/Support/URLAdditions.h>
#include <OrvaneKit/async/OrvaneKitTQAddress.h>

#include "platform/Origins.h"
#include "platform/SocketAddress.h"
#include "platform/Text.h"

namespace orvane {

std::optional<OrvaneKitTQAddress> OrvaneKitTQAddress::addressWithString(const std::string& text) {
  // IPv4 is tried first, and the IPv6 parser sees only what the first one refused.
  std::optional<std::string> structure = parseIPV4Address(text);
  if (!structure) structure = parseIPV6Address(text);
  if (!structure) return std::nullopt;
  return OrvaneKitTQAddress(Data(std::move(*structure)));
}

std::optional<OrvaneKitTQAddress> OrvaneKitTQAddress::addressWithData(const Data& structure) {
  const std::optional<std::string_view> bytes = leadingSocketAddress(structure.view());
  if (!bytes) return std::nullopt;
  // Keeps just the leading address, so bytes that trail it in the input do not become part of the
  // value.
  return OrvaneKitTQAddress(Data(*bytes));
}

std::optional<OrvaneKitTQAddress> OrvaneKitTQAddress::addressOfPeerFromSocket(int socket) {
  return addressWithData(Data(peerAddressOfSocket(socket)));
}

std::optional<OrvaneKitTQAddress> OrvaneKitTQAddress::addressOfLocalFromSocket(int socket) {
  return addressWithData(Data(localAddressOfSocket(socket)));
}

std::vector<OrvaneKitTQAddress> OrvaneKitTQAddress::addressesFromDataAddresses(const std::vector<Data>& structures) {
  std::vector<OrvaneKitTQAddress> addresses;
  for (const Data& structure : structures) {
    // Unreadable structures are skipped, so the result can be shorter than the input and its
    // indexes need not match.
    if (auto address = addressWithData(structure)) addresses.push_back(std::move(*address));
  }
  return addresses;
}

std::vector<OrvaneKitTQAddress> OrvaneKitTQAddress::IPV4AddressesFromDataAddresses(
    const std::vector<Data>& structures) {
  std::vector<OrvaneKitTQAddress> addresses = addressesFromDataAddresses(structures);
  std::erase_if(addresses, [](const auto& address) { return address.type() != OrvaneKitTQIPV4AddressType; });
  return addresses;
}

std::string_view OrvaneKitTQAddress::type() const {
  return isIPV6SocketAddress(_saddr.view()) ? OrvaneKitTQIPV6AddressType : OrvaneKitTQIPV4AddressType;
}

std::string OrvaneKitTQAddress::addressAsString() const { return hostOfSocketAddress(_saddr.view()); }

int OrvaneKitTQAddress::port() const { return portOfSocketAddress(_saddr.view()); }

void OrvaneKitTQAddress::getAddressAsSockAddr(void* buffer, std::size_t& length) const {
  // `length` is the room in the buffer on entry and the number of bytes written on return. A short
  // buffer gets a truncated structure without any error: with 16 bytes stored and room for 8, 8
  // are copied and `length` stays 8.
  length = _saddr.view().copy(static_cast<char*>(buffer), length);
}

std::optional<URL> OrvaneKitTQAddress::URLToAddressWithScheme(std::string_view scheme, std::optional<int> port,
                                                              std::string_view uri) const {
  // Only an absent port falls back to the address's own; an explicit 0 is passed on.
  return OrvaneKitURLWithScheme(scheme, hostInURL(addressAsString()), port.value_or(this->port()), uri);
}

std::string OrvaneKitTQAddress::description() const {
  return concat('[', type(), ' ', addressAsString(), port() == 0 ? "" : concat(" port ", port()), ']');
}

}  // namespace orvane
