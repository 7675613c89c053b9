#include "tests/harness/ScriptedConnection.h"

#include <tuple>

#include "platform/Text.h"

namespace orvane::test {
namespace {

/// What stands before and after the first `separator`; without one, the whole text and nothing.
std::pair<std::string, std::string> cut(std::string_view text, std::string_view separator) {
  const std::size_t at = text.find(separator);
  return {std::string(text.substr(0, at)), at == text.npos ? "" : std::string(text.substr(at + separator.size()))};
}

std::size_t length(std::string_view text, int base) {
  const std::int64_t number = wholeInteger(text, base).value_or(-1);
  if (number < 0) throw ConnectionEnded();
  return number;
}

bool says(const HeaderList& headers, std::string_view name, std::string_view value) {
  return equalsIgnoringCase(findHeader(headers, name).value_or(""), value);
}

}  // namespace

Request ScriptedConnection::readRequest() {
  const std::string line = _socket.readLine();
  const std::vector<std::string_view> words = split(line, " ");
  if (words.size() != 3) throw ConnectionEnded();

  Request request{.method = std::string(words[0]), .target = std::string(words[1]), .connection = _number};
  request.headers = readHeaders();
  resolveTarget(request);
  if (says(request.headers, "Expect", "100-continue")) _socket.write("HTTP/1.1 100 Continue\r\n\r\n");
  request.body = readBody(request);
  return request;
}

HeaderList ScriptedConnection::readHeaders() {
  HeaderList headers;
  for (std::string line; !(line = _socket.readLine()).empty();) {
    const auto [name, value] = cut(line, ":");
    headers.emplace_back(name, trim(value));
  }
  return headers;
}

std::string ScriptedConnection::readBody(const Request& request) {
  if (!says(request.headers, "Transfer-Encoding", "chunked")) {
    return _socket.read(length(request.header("Content-Length").value_or("0"), 10));
  }
  std::string body;
  while (const std::size_t size = length(_socket.readLine(), 16)) {
    body += _socket.read(size);
    _socket.readLine();
  }
  readHeaders();
  return body;
}

// RFC 9112, 3.2.
void ScriptedConnection::resolveTarget(Request& request) {
  request.scheme = _socket.isSecure() ? "https" : "http";
  std::string authority = _tunnelAuthority.empty() ? request.header("Host").value_or("") : _tunnelAuthority;
  std::string resource = request.target;
  if (request.method == "CONNECT") {
    authority = _tunnelAuthority = std::exchange(resource, "");
  } else if (!resource.starts_with('/') && resource != "*") {
    std::tie(request.scheme, resource) = cut(resource, "://");
    authority = resource.substr(0, resource.find_first_of("/?"));
    resource.erase(0, authority.size());
  }
  const auto [host, port] = cut(authority, ":");
  request.host = host;
  request.port = wholeInteger(port).value_or(defaultPort(request.scheme));
  std::tie(request.path, request.query) = cut(resource, "?");
}

bool ScriptedConnection::play(const Reply& reply, const Request& request) {
  if (reply._hold) _socket.waitFor(*reply._hold);
  if (!reply._isRaw) writeHead(reply);
  if (reply._isRaw || request.method != "HEAD") writeBody(reply);
  if (reply._resets) _socket.resetOnClose();
  return !reply._isRaw && !reply._cut && !says(reply._headers, "Connection", "close") &&
         !says(request.headers, "Connection", "close");
}

void ScriptedConnection::writeHead(const Reply& reply) {
  std::string head = concat("HTTP/1.1 ", reply._status, reply._status == 200 ? " OK" : " Scripted", "\r\n");
  for (const auto& [name, value] : reply._headers) append(head, name, ": ", value, "\r\n");
  if (reply._chunkSize != 0) {
    head += "Transfer-Encoding: chunked\r\n";
  } else if (!findHeader(reply._headers, "Content-Length")) {
    append(head, "Content-Length: ", reply._body.size(), "\r\n");
  }
  _socket.write(head + "\r\n");
}

void ScriptedConnection::writeBody(const Reply& reply) {
  std::string_view body = std::string_view(reply._body).substr(0, reply._cut.value_or(std::string::npos));
  if (reply._pause) {
    const std::string_view start = body.substr(0, reply._pause->first);
    writeInChunks(start, reply._chunkSize);
    body.remove_prefix(start.size());
    _socket.waitFor(reply._pause->second);
  }
  writeInChunks(body, reply._chunkSize);
  if (reply._chunkSize != 0 && !reply._cut) _socket.write("0\r\n\r\n");
}

void ScriptedConnection::writeInChunks(std::string_view bytes, std::size_t chunkSize) {
  if (chunkSize == 0) return _socket.write(bytes);
  for (std::size_t start = 0; start < bytes.size(); start += chunkSize) {
    const std::string_view chunk = bytes.substr(start, chunkSize);
    _socket.write(concat(hexText(chunk.size()), "\r\n", chunk, "\r\n"));
  }
}

}  // namespace orvane::test
