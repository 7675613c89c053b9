#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

#include <OrvaneKit/platform/HTTPMessage.h>

#include "platform/ProxySettings.h"

namespace orvane {

/// Sets up an easy handle to send a request just as it stands, and holds what the handle then points to.
class HTTPRequestOptions {
 public:
  /// The body itself is left to the caller. Throws `std::system_error` when libcurl refuses an option.
  HTTPRequestOptions(CURL* handle, const HTTPRequestMessage& request, const std::optional<HTTPProxy>& proxy);

  template <typename Argument>
  void set(CURLoption option, Argument argument) {
    check(curl_easy_setopt(_handle, option, argument));
  }

 private:
  struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };
  using Lines = std::unique_ptr<curl_slist, ListDeleter>;

  static void check(CURLcode result);
  static void addLine(Lines& lines, const std::string& line);

  void setTarget(const HTTPRequestMessage& request);
  void setHeaders(const HTTPHeaders& headers);
  void setProxy(const std::optional<HTTPProxy>& proxy);
  void setTrustedRoots();

  CURL* const _handle;
  Lines _originLines;
  Lines _proxyLines;
};

}  // namespace orvane
