// Each target hands arbitrary bytes to one reader of outside input, and uses what comes out. It fails by throwing, or
// through a sanitizer.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvane::fuzz {

/// Each input is read whole and in pieces of varying sizes, which must come to the same.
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

/// What the multistatus reader makes of a 207 to a PROPFIND whose body comes in pieces of `pieceSizes`, taken in turn:
/// each response with its properties, or else the request's error.
std::string readMultiStatus(std::string_view reply, std::span<const std::size_t> pieceSizes);

inline void require(bool holds, const char* promise) {
  if (!holds) throw std::logic_error(promise);
}

}  // namespace orvane::fuzz
