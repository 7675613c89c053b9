#include "platform/HTTPRequestOptions.h"

#include <cstdlib>

#include "platform/Origins.h"
#include "platform/SystemCall.h"
#include "platform/Text.h"

namespace orvane {
namespace {

std::string origin(std::string_view scheme, std::string_view host, std::optional<int> port) {
  return concat(scheme, "://", hostInURL(host), port ? concat(':', *port) : "");
}

}  // namespace

HTTPRequestOptions::HTTPRequestOptions(CURL* handle, const HTTPRequestMessage& request,
                                       const std::optional<HTTPProxy>& proxy)
    : _handle(handle) {
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_QUICK_EXIT, 1L);  // Or else ending a transfer waits for its name look-up.
  set(CURLOPT_HTTP_CONTENT_DECODING, 0L);
  setTarget(request);
  setHeaders(request.headers);
  setProxy(proxy);
  if (request.url.scheme() == "https" || (proxy && proxy->scheme == "https")) setTrustedRoots();
}

void HTTPRequestOptions::check(CURLcode result) {
  if (result != CURLE_OK) throwSystemError("curl_easy_setopt", result == CURLE_OUT_OF_MEMORY ? ENOMEM : EINVAL);
}

void HTTPRequestOptions::addLine(Lines& lines, const std::string& line) {
  curl_slist* const head = curl_slist_append(lines.get(), line.c_str());
  if (!head) check(CURLE_OUT_OF_MEMORY);
  if (!lines) lines.reset(head);
}

void HTTPRequestOptions::setTarget(const HTTPRequestMessage& request) {
  // Put together anew, because libcurl would send a user and password that it finds in the URL.
  const URL& url = request.url;
  set(CURLOPT_URL, (origin(url.scheme(), url.host(), url.port()) + url.requestTarget()).c_str());
  set(CURLOPT_PATH_AS_IS, 1L);
  set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  set(CURLOPT_HTTP_VERSION, long{request.version == kHTTPVersion1_0 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1});
}

// To libcurl, "Name;" is a field with an empty value, and "Name:" suppresses one of its own.
void HTTPRequestOptions::setHeaders(const HTTPHeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (equalsIgnoringCase(name, "Content-Length")) continue;
    addLine(equalsIgnoringCase(name, "Proxy-Authorization") ? _proxyLines : _originLines,
            trim(value).empty() ? concat(name, ';') : concat(name, ": ", value));
  }
  for (const char* name : {"Accept", "Content-Type", "Expect"}) {
    if (!headers.contains(name)) addLine(_originLines, concat(name, ':'));
  }
  set(CURLOPT_HTTPHEADER, _originLines.get());
}

// The empty texts keep libcurl from consulting the environment.
void HTTPRequestOptions::setProxy(const std::optional<HTTPProxy>& proxy) {
  set(CURLOPT_NOPROXY, "");
  set(CURLOPT_PROXY, proxy ? origin(proxy->scheme, proxy->host, proxy->port).c_str() : "");
  if (!proxy) return;
  addLine(_proxyLines, "Proxy-Connection:");
  set(CURLOPT_HEADEROPT, long{CURLHEADER_SEPARATE});
  set(CURLOPT_PROXYHEADER, _proxyLines.get());
}

// libcurl verifies peer and host name unless it is told otherwise, against the system's roots.
void HTTPRequestOptions::setTrustedRoots() {
  const char* const file = std::getenv("SSL_CERT_FILE");
  if (!file || !*file) return;
  for (const CURLoption option : {CURLOPT_CAINFO, CURLOPT_PROXY_CAINFO}) set(option, file);
  for (const CURLoption option : {CURLOPT_CAPATH, CURLOPT_PROXY_CAPATH}) set<const char*>(option, nullptr);
}

}  // namespace orvane
