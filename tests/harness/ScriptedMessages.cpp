#include "tests/harness/ScriptedMessages.h"

#include <ostream>

#include "platform/Text.h"

namespace orvane::test {
namespace {

std::string pathAndQuery(const Request& request) {
  return request.query.empty() ? request.path : concat(request.path, '?', request.query);
}

}  // namespace

std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

int defaultPort(std::string_view scheme) { return scheme == "https" ? 443 : 80; }

std::string Request::line() const { return concat(method, ' ', pathAndQuery(*this)); }

std::string Request::url() const {
  return concat(scheme, "://", host, port == defaultPort(scheme) ? "" : concat(':', port), pathAndQuery(*this));
}

std::ostream& operator<<(std::ostream& stream, const Request& request) {
  return stream << request.method << ' ' << request.url();
}

Reply::Reply(int status, std::string body, HeaderList headers)
    : _status(status), _body(std::move(body)), _headers(std::move(headers)) {}

Reply Reply::xml(int status, std::string body) {
  return Reply(status, std::move(body), {{"Content-Type", "text/xml; charset=utf-8"}});
}

Reply Reply::redirect(int status, std::string location) {
  return Reply(status).withHeader("Location", std::move(location));
}

Reply Reply::raw(std::string bytes) { return Reply(0, std::move(bytes)).with(&Reply::_isRaw, true); }
Reply Reply::close() { return raw(""); }
Reply Reply::reset() { return close().thenReset(); }
Reply Reply::never() { return close().heldBy(Gate()); }

Reply Reply::withHeader(std::string name, std::string value) const {
  Reply reply = *this;
  reply._headers.emplace_back(std::move(name), std::move(value));
  return reply;
}

Reply Reply::chunked(std::size_t chunkSize) const { return with(&Reply::_chunkSize, chunkSize); }
Reply Reply::cutAfter(std::size_t bodyBytes) const { return with(&Reply::_cut, bodyBytes); }
Reply Reply::heldBy(Gate gate) const { return with(&Reply::_hold, std::move(gate)); }

Reply Reply::pausedAfter(std::size_t bodyBytes, Gate gate) const {
  return with(&Reply::_pause, std::pair(bodyBytes, std::move(gate)));
}

}  // namespace orvane::test
