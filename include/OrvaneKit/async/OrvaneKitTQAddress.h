#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/URL.h>

namespace orvane {

inline constexpr char OrvaneKitTQIPV4AddressType[] = "IPV4Address";
inline constexpr char OrvaneKitTQIPV6AddressType[] = "IPV6Address";

/// An IPv4 or IPv6 address with a port, held as a `sockaddr_in` or a `sockaddr_in6`. It never changes, copies
/// cheaply, and any thread may read it.
class ORVANE_EXPORT OrvaneKitTQAddress {
 public:
  /// A numeric host, with port 0. None for "255.255.255.255" and for anything else: names are not resolved.
  static std::optional<OrvaneKitTQAddress> addressWithString(const std::string& text);

  /// None for a structure of another family, or one that is cut short.
  static std::optional<OrvaneKitTQAddress> addressWithData(const Data& structure);

  /// The far and the near end of a socket; none when it has no such end, or is of another family.
  static std::optional<OrvaneKitTQAddress> addressOfPeerFromSocket(int socket);
  static std::optional<OrvaneKitTQAddress> addressOfLocalFromSocket(int socket);

  /// The addresses that can be made of `structures`; the second function keeps only those of IPv4.
  static std::vector<OrvaneKitTQAddress> addressesFromDataAddresses(const std::vector<Data>& structures);
  static std::vector<OrvaneKitTQAddress> IPV4AddressesFromDataAddresses(const std::vector<Data>& structures);

  /// `OrvaneKitTQIPV4AddressType` or `OrvaneKitTQIPV6AddressType`.
  std::string_view type() const;

  /// In dotted decimal, or in the text form of IPv6 without brackets.
  std::string addressAsString() const;
  int port() const;

  /// The structure: 16 or 28 bytes.
  const Data& addressAsData() const { return _saddr; }

  /// Copies as much of the structure as fits into the `length` bytes at `buffer`, and sets `length` to that amount.
  void getAddressAsSockAddr(void* buffer, std::size_t& length) const;

  /// The URL of the escaped `uri` at this address, by default on its own port; none when the pieces make no URL.
  std::optional<URL> URLToAddressWithScheme(std::string_view scheme, std::optional<int> port = std::nullopt,
                                            std::string_view uri = {}) const;

  std::string description() const;

  /// Does nothing: `description` shows all that an address holds.
  void dumpInternal() const {}

 private:
  explicit OrvaneKitTQAddress(Data structure) : _saddr(std::move(structure)) {}

  Data _saddr;
};

}  // namespace orvane
