/*
 * Checks that addresses are built from numeric text, from raw socket structures and from live
 * sockets, and that they turn back into descriptions, URLs and structures. Text goes in first, and
 * the bytes of the resulting structure feed the later checks. The socket test stays on the
 * loopback address.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <sys/socket.h>

#include <OrvaneKit/async/OrvaneKitTQAddress.h>
#include <OrvaneKit/platform/FileHandle.h>

namespace orvane::test {
namespace {

using Address = OrvaneKitTQAddress;

Address address(const std::string& text) { return Address::addressWithString(text).value(); }

TEST(Address, IsMadeOfNumericHostsOnly) {
  // A last number with no further dots fills the remaining bytes, so "10.1" becomes 10.0.0.1.
  EXPECT_EQ(address("10.1").description(), "[IPV4Address 10.0.0.1]");
  EXPECT_EQ(address("0:0::1").description(), "[IPV6Address ::1]");
  EXPECT_EQ(address("10.0.1.2").URLToAddressWithScheme("http").value().text(), "http://10.0.1.2/");
  EXPECT_EQ(address("::1").URLToAddressWithScheme("http", 8080, "/a").value().text(), "http://[::1]:8080/a");
  for (const char* text : {"", "255.255.255.255", "localhost", "[::1]"}) {
    EXPECT_FALSE(Address::addressWithString(text)) << text;
  }
}

TEST(Address, IsMadeOfWholeStructuresOnly) {
  const std::string four(address("10.0.1.2").addressAsData().view());
  const std::string six(address("::1").addressAsData().view());
  // Of the six entries two survive: the whole IPv6 structure, and the IPv4 one with four bytes too
  // many, which are cut off. Those one byte short are skipped, as are the empty one and the 28
  // bytes whose family is neither kind.
  const std::vector<Data> structures{Data(),    Data(four.substr(0, 15)), Data(six.substr(0, 27)),
                                     Data(six), Data(four + "more"),      Data(std::string(28, '\1'))};

  const std::vector<Address> addresses = Address::addressesFromDataAddresses(structures);
  ASSERT_EQ(addresses.size(), 2);
  EXPECT_EQ(addresses[0].addressAsData().view(), six);
  EXPECT_EQ(addresses[1].addressAsData().view(), four);
  ASSERT_EQ(Address::IPV4AddressesFromDataAddresses(structures).size(), 1);

  std::string buffer(8, '-');
  std::size_t length = buffer.size();
  // The length passed in limits the copy, so a buffer of eight bytes gets the first eight.
  addresses[1].getAddressAsSockAddr(buffer.data(), length);
  EXPECT_EQ(buffer, four.substr(0, 8));
}

TEST(Address, NamesBothEndsOfASocket) {
  sockaddr_storage storage{};
  auto* const structure = reinterpret_cast<sockaddr*>(&storage);
  std::size_t length = sizeof storage;
  address("127.0.0.1").getAddressAsSockAddr(structure, length);
  ASSERT_EQ(length, sizeof(sockaddr_in));

  const FileHandle server(socket(AF_INET, SOCK_DGRAM, 0));
  // The address has no port, so the system picks a free one here; it has to be read back before
  // the client can connect.
  ASSERT_EQ(bind(server.descriptor(), structure, length), 0);
  const Address local = Address::addressOfLocalFromSocket(server.descriptor()).value();
  local.getAddressAsSockAddr(structure, length);
  const std::string port = std::to_string(ntohs(reinterpret_cast<sockaddr_in*>(structure)->sin_port));
  EXPECT_EQ(local.URLToAddressWithScheme("http").value().text(), "http://127.0.0.1:" + port + '/');

  const FileHandle client(socket(AF_INET, SOCK_DGRAM, 0));
  EXPECT_FALSE(Address::addressOfPeerFromSocket(client.descriptor()));
  ASSERT_EQ(connect(client.descriptor(), structure, length), 0);
  EXPECT_EQ(Address::addressOfPeerFromSocket(client.descriptor()).value().description(),
            "[IPV4Address 127.0.0.1 port " + port + ']');
}

}  // namespace
}  // namespace orvane::test
