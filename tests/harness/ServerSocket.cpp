#include "tests/harness/ServerSocket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

#include "platform/SystemCall.h"
#include "tests/harness/Loopback.h"

namespace orvane::test {
namespace {

constexpr char kHandshakeRecord = 22;  // RFC 8446, 5.1
constexpr std::size_t kBlockSize = 64 * 1024;

int presentCertificate(SSL* tls, void* kind) {
  std::vector<std::string> hosts{kLoopback, kProxiedLoopback};
  if (const char* name = SSL_get_servername(tls, TLSEXT_NAMETYPE_host_name)) hosts.emplace_back(name);
  const std::string text = issueCertificate(hosts, *static_cast<Certificate*>(kind));
  const auto source = own(BIO_new_mem_buf(text.c_str(), -1), BIO_free_all);
  const auto certificate = own(PEM_read_bio_X509(source.get(), nullptr, nullptr, nullptr), X509_free);
  const auto key = own(PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  return SSL_use_cert_and_key(tls, certificate.get(), key.get(), nullptr, 1);
}

}  // namespace

ServerSocket::ServerSocket(FileHandle socket, Gate stop) : _socket(std::move(socket)), _stop(std::move(stop)) {
  const int on = 1;
  setsockopt(_socket.descriptor(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

ServerSocket::~ServerSocket() {
  if (_tls) SSL_shutdown(_tls.get());
}

void ServerSocket::await(short events, int gate) const {
  pollfd watched[] = {{gate, POLLIN}, {_socket.descriptor(), events}, {_stop.descriptor(), POLLIN}};
  checkedCall("poll", [&] { return poll(watched, std::size(watched), -1); });
  if (watched[2].revents || (gate >= 0 && !watched[0].revents)) throw ConnectionEnded();
}

void ServerSocket::waitFor(const Gate& gate) const { await(POLLRDHUP, gate.descriptor()); }

template <typename Call>
std::size_t ServerSocket::complete(short events, Call call) {
  while (true) {
    ERR_clear_error();
    const ssize_t result = call();
    if (result > 0) return result;
    if (_tls) {
      const int error = SSL_get_error(_tls.get(), result);
      if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) throw ConnectionEnded();
      events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
    } else if (result == 0 || errno != EAGAIN) {
      throw ConnectionEnded();
    }
    await(events);
  }
}

bool ServerSocket::isOfferedTLS() const {
  await(POLLIN);
  char first = 0;
  return recv(_socket.descriptor(), &first, 1, MSG_PEEK) == 1 && first == kHandshakeRecord;
}

void ServerSocket::acceptTLS(Certificate kind) {
  const auto context = own(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  _tls = own(SSL_new(context.get()), SSL_free);
  SSL_set_fd(_tls.get(), _socket.descriptor());
  SSL_set_num_tickets(_tls.get(), 0);
  SSL_set_cert_cb(_tls.get(), presentCertificate, &kind);
  complete(POLLIN, [&] { return SSL_accept(_tls.get()); });
}

void ServerSocket::fillBuffer() {
  std::string block(kBlockSize, '\0');
  _buffer.append(block, 0, complete(POLLIN, [&] {
                   return _tls ? SSL_read(_tls.get(), block.data(), kBlockSize)
                               : recv(_socket.descriptor(), block.data(), kBlockSize, 0);
                 }));
}

std::string ServerSocket::readLine() {
  while (_buffer.find("\r\n") == _buffer.npos) fillBuffer();
  std::string line = read(_buffer.find("\r\n"));
  read(2);
  return line;
}

std::string ServerSocket::read(std::size_t count) {
  while (_buffer.size() < count) fillBuffer();
  std::string bytes = _buffer.substr(0, count);
  _buffer.erase(0, count);
  return bytes;
}

void ServerSocket::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(bytes.size(), kBlockSize);
    bytes.remove_prefix(complete(POLLOUT, [&] {
      return _tls ? SSL_write(_tls.get(), bytes.data(), count) : send(_socket.descriptor(), bytes.data(), count, 0);
    }));
  }
}

void ServerSocket::resetOnClose() {
  const linger none{.l_onoff = 1, .l_linger = 0};
  setsockopt(_socket.descriptor(), SOL_SOCKET, SO_LINGER, &none, sizeof none);
  _tls.reset();
}

}  // namespace orvane::test
