// Each target hands arbitrary bytes to one reader of outside input, and uses what comes out. It fails by throwing, or
// through a sanitizer.
#pragma once

#include <stdexcept>
#include <string_view>

namespace orvane::fuzz {

void multiStatus(std::string_view input);
void propertyList(std::string_view input);
void soap(std::string_view input);
void storeFile(std::string_view input);
void truthFeed(std::string_view input);
void wsdl(std::string_view input);
void xmlRPC(std::string_view input);

struct Target {
  std::string_view name;  ///< Also that of its folder of seeds and of its dictionary.
  void (*run)(std::string_view input);
};

inline constexpr Target kTargets[] = {
    {"multistatus", multiStatus}, {"plist", propertyList}, {"soap", soap},     {"store", storeFile},
    {"truth", truthFeed},         {"wsdl", wsdl},          {"xmlrpc", xmlRPC},
};

inline void require(bool holds, const char* promise) {
  if (!holds) throw std::logic_error(promise);
}

}  // namespace orvane::fuzz
