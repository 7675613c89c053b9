/*
 * Performs plain HTTP transfers through one libcurl easy handle. A public method sets the options
 * peculiar to its request and ends in `perform`, which adds the common ones, sends and then resets
 * the handle. The reset clears options but keeps the open connection, so the next request starts
 * from defaults without connecting anew.
 */
#include "benchmarks/CurlClient.h"

#include <cstdio>

#include "benchmarks/Measurement.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/harness/Loopback.h"

namespace orvane::bench {
namespace {

/// As large as the library's own. libcurl's smaller default would make it an easy match for large files.
constexpr long kBufferSize = 256 << 10;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openFile(const std::string& path, const char* mode) {
  File file(std::fopen(path.c_str(), mode), std::fclose);
  require(file != nullptr, "Cannot open " + path);
  return file;
}

// libcurl takes a returned count that differs from the one it passed as a failure and ends the
// transfer.
std::size_t appendToText(char* bytes, std::size_t, std::size_t count, void* text) {
  static_cast<std::string*>(text)->append(bytes, count);
  return count;
}

}  // namespace

// An `Expect:` without a value keeps libcurl from sending that header and waiting for the server's
// go-ahead before a larger body.
CurlClient::CurlClient(int port)
    : _origin(concat("http://", test::kLoopback, ':', port)),
      _headers(curl_slist_append(nullptr, "Expect:"), curl_slist_free_all),
      _handle(curl_easy_init(), curl_easy_cleanup) {
  require(_headers && _handle, "libcurl cannot start");
}

// libcurl does not copy the bytes, so they must stay valid until `get` returns.
void CurlClient::put(std::string_view path, std::string_view bytes) {
  // Unlike an upload, this sends the head and the body in one write.
  set(CURLOPT_CUSTOMREQUEST, "PUT");
  set(CURLOPT_POSTFIELDS, bytes.data());
  set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
  get(path);
}

std::string CurlClient::get(std::string_view path) {
  std::string body;
  perform(path, appendToText, &body);
  return body;
}

void CurlClient::upload(const std::string& file, std::string_view path) {
  const File source = openFile(file, "rb");
  set(CURLOPT_UPLOAD, 1L);
  set(CURLOPT_UPLOAD_BUFFERSIZE, kBufferSize);
  set(CURLOPT_READDATA, source.get());
  set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(fileStatus(file).value().size));
  get(path);
}

void CurlClient::download(std::string_view path, const std::string& file) {
  File destination = openFile(file, "wb");
  // A buffer would split each of libcurl's pieces into two writes.
  std::setbuf(destination.get(), nullptr);
  // Without a callback libcurl writes to the given `FILE*` itself.
  perform(path, nullptr, destination.get());
  // The deleter would drop the result of `fclose`, so the file is released and closed by hand.
  require(std::fclose(destination.release()) == 0, "Cannot write " + file);
}

void CurlClient::perform(std::string_view path, curl_write_callback receive, void* receiver) {
  set(CURLOPT_URL, concat(_origin, path).c_str());
  set(CURLOPT_PROXY, "");
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_FAILONERROR, 1L);
  set(CURLOPT_HTTPHEADER, _headers.get());
  set(CURLOPT_BUFFERSIZE, kBufferSize);
  set(CURLOPT_WRITEFUNCTION, receive);
  set(CURLOPT_WRITEDATA, receiver);
  const CURLcode result = curl_easy_perform(_handle.get());
  require(result == CURLE_OK, curl_easy_strerror(result));
  curl_easy_reset(_handle.get());
}

}  // namespace orvane::bench
