/*
 * Builds a folder that looks like the network section of Linux's sysfs and adds interfaces one
 * after another, expecting primaryHardwareAddress to change its choice each time a better one
 * appears.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/System.h"
#include "tests/harness/TemporaryFolder.h"

namespace orvane::test {
namespace {

TEST(System, PrefersBuiltInWiredEthernetForTheHardwareAddress) {
  const TemporaryFolder registry;
  const auto add = [&registry](const std::string& name, const char* type, const char* address, const char* bus) {
    registry.write(name + "/type", type);
    registry.write(name + "/address", address);
    // Without a bus there is no device folder, which is how a virtual interface looks.
    if (!bus) return;
    createFolder(registry.path(name + "/device"));
    // The link points to nothing, so only the text of its target can tell the bus.
    std::filesystem::create_symlink(bus, registry.path(name + "/device/subsystem"));
  };
  EXPECT_EQ(primaryHardwareAddress(registry.path("missing")), std::nullopt);

  // The order is from worst to best: loopback, virtual, USB, wireless on PCI, wired on PCI.
  add("lo", "772\n", "00:00:00:00:00:01\n", nullptr);
  EXPECT_EQ(primaryHardwareAddress(registry.path()), "000000000000");
  add("bridge0", "1\n", "02:00:00:00:00:02\n", nullptr);
  EXPECT_EQ(primaryHardwareAddress(registry.path()), "020000000002");
  add("dock0", "1\n", "00:00:00:00:00:03\n", "../bus/usb");
  EXPECT_EQ(primaryHardwareAddress(registry.path()), "000000000003");
  add("e0", "1\n", "00:00:00:00:00:04\n", "../bus/pci");
  // This folder marks the interface as wireless.
  createFolder(registry.path("e0/phy80211"));
  EXPECT_EQ(primaryHardwareAddress(registry.path()), "000000000004");
  // Of two equals the first by name wins, so eth0 is added last to rule out the order of creation.
  // Its address also shows that letters become lower case and colons go.
  add("eth1", "1\n", "00:00:00:00:00:06\n", "../bus/pci");
  add("eth0", "1\n", "A0:1b:00:00:00:05\n", "../bus/pci");
  EXPECT_EQ(primaryHardwareAddress(registry.path()), "a01b00000005");
}

}  // namespace
}  // namespace orvane::test
