// What the scripted server records and what it plays.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/Gate.h"

namespace orvane::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// The first header of that name, in whatever case.
std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name);

int defaultPort(std::string_view scheme);

/// A request as it arrived. Nothing in it is unescaped.
struct Request {
  std::string method;
  std::string target;  ///< As in the request line: a whole URL when the server was asked as a proxy.
  std::string scheme;  ///< With `host` and `port`: whom the request was meant for.
  std::string host;
  int port = 0;
  std::string path;
  std::string query;   ///< Without the "?".
  HeaderList headers;  ///< In the order in which they came.
  std::string body;    ///< Without the framing of chunks.
  int connection = 0;  ///< Connections count from 1.

  std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }

  /// Such as "GET /a/b?c".
  std::string line() const;

  /// Such as "https://host/a/b?c"; a port shows unless it is the scheme's own.
  std::string url() const;
};

std::ostream& operator<<(std::ostream& stream, const Request& request);

/// An answer, well-formed unless it is told otherwise: `Reply(200, "abcdef").chunked(2).cutAfter(4)`.
class Reply {
 public:
  /// "Content-Length" is added unless `headers` has it. With "Connection: close", the connection is closed afterwards.
  Reply(int status = 200, std::string body = {}, HeaderList headers = {});

  /// A reply with the content type "text/xml".
  static Reply xml(int status, std::string body);
  static Reply redirect(int status, std::string location);

  /// Exactly these bytes, after which the connection is closed. They count as the body for the calls below.
  static Reply raw(std::string bytes);

  /// No answer: the connection is closed in good order, or reset.
  static Reply close();
  static Reply reset();

  /// No answer, for as long as the client waits.
  static Reply never();

  Reply withHeader(std::string name, std::string value) const;
  Reply chunked(std::size_t chunkSize = 1024) const;

  /// The connection is closed after that many bytes of the body; a chunked body never gets its last chunk.
  Reply cutAfter(std::size_t bodyBytes) const;

  /// For a reply that ends its connection: that is reset instead, without TLS's farewell.
  Reply thenReset() const { return with(&Reply::_resets, true); }

  /// Nothing is sent until the gate opens.
  Reply heldBy(Gate gate) const;

  /// The headers and that many bytes of the body are sent at once, the rest when the gate opens.
  Reply pausedAfter(std::size_t bodyBytes, Gate gate) const;

 private:
  friend class ScriptedConnection;

  template <typename Field, typename Setting>
  Reply with(Field Reply::*field, Setting setting) const {
    Reply reply = *this;
    reply.*field = std::move(setting);
    return reply;
  }

  int _status;
  std::string _body;
  HeaderList _headers;
  bool _isRaw = false;
  bool _resets = false;
  std::size_t _chunkSize = 0;
  std::optional<std::size_t> _cut;
  std::optional<Gate> _hold;
  std::optional<std::pair<std::size_t, Gate>> _pause;
};

}  // namespace orvane::test
