#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

namespace orvane::bench {

/// Bare libcurl on one kept-alive connection. Paths are those on the server. Failures throw.
class CurlClient {
 public:
  explicit CurlClient(int port);

  void put(std::string_view path, std::string_view bytes);
  std::string get(std::string_view path);

  void upload(const std::string& file, std::string_view path);
  void download(std::string_view path, const std::string& file);

 private:
  template <typename Argument>
  void set(CURLoption option, Argument argument) {
    curl_easy_setopt(_handle.get(), option, argument);
  }

  /// Sends the request that has been set up, and leaves the handle ready for another.
  void perform(std::string_view path, curl_write_callback receive, void* receiver);

  std::string _origin;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> _headers;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> _handle;
};

}  // namespace orvane::bench
