#pragma once

#include <ne_session.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::bench {

/// neon on one kept-alive connection. Paths are those on the server. Failures throw.
class NeonClient {
 public:
  struct Resource {
    std::string path;
    std::string type;
    std::int64_t length = -1;
    std::time_t lastModified = -1;
    bool isCollection = false;
  };

  explicit NeonClient(int port);

  void put(const std::string& path, std::string_view bytes);
  std::string get(const std::string& path) { return exchange("GET", path, {}); }

  /// The collection and its members. It asks for the properties that the library's listing asks for.
  std::vector<Resource> list(const std::string& path);

 private:
  std::string exchange(const char* method, const std::string& path, std::string_view body);

  const std::unique_ptr<ne_session, decltype(&ne_session_destroy)> _session;
};

}  // namespace orvane::bench
