/*
 * Makes X.509 certificates in memory with OpenSSL, signed by an authority that comes into being at
 * first use. Issuing one creates a fresh key and returns certificate and key as PEM text. The
 * authority's own certificate lies in a memory file, whose path goes into the environment for
 * OpenSSL clients to load. Both public functions reach the same shared authority, whose mutex
 * covers the issuing.
 */
#include "tests/harness/Certificates.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include <OrvaneKit/platform/FileHandle.h>

#include "platform/SystemCall.h"
#include "platform/Text.h"
#include "tests/harness/OpenSSLHandles.h"

namespace orvane::test {
namespace {

constexpr long kDay = 24 * 60 * 60;

/// A new key, and a certificate for it that holds from yesterday until next week.
class Identity {
 public:
  /// Without an issuer, the certificate signs itself.
  Identity(const std::string& name, long serial, int extension, const std::string& value, const Identity* issuer) {
    X509* const certificate = _certificate.get();
    if (!issuer) issuer = this;
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 7 * kDay);
    X509_set_pubkey(certificate, _key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    // For a certificate that signs itself, this copies the subject set just above, so it must come
    // after it.
    X509_set_issuer_name(certificate, X509_get_subject_name(issuer->_certificate.get()));
    // X509_add_ext stores a copy, so the extension made here still has to be freed, which its
    // handle does.
    const auto added = own(X509V3_EXT_conf_nid(nullptr, nullptr, extension, value.c_str()), X509_EXTENSION_free);
    X509_add_ext(certificate, added.get(), -1);
    // Comes last, because the signature covers every field set before it.
    X509_sign(certificate, issuer->_key.get(), EVP_sha256());
  }

  std::string certificateText() const {
    return written([&](BIO* text) { PEM_write_bio_X509(text, _certificate.get()); });
  }

  std::string keyText() const {
    return written(
        [&](BIO* text) { PEM_write_bio_PrivateKey(text, _key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
  }

 private:
  template <typename Write>
  static std::string written(Write write) {
    const auto text = own(BIO_new(BIO_s_mem()), BIO_free_all);
    write(text.get());
    char* bytes = nullptr;
    // The pointer leads into the buffer of the BIO, so the bytes are copied into a string before
    // the handle frees it.
    const long size = BIO_get_mem_data(text.get(), &bytes);
    return std::string(bytes, size);
  }

  OpenSSLHandle<EVP_PKEY> _key = own(EVP_EC_gen("P-256"), EVP_PKEY_free);
  OpenSSLHandle<X509> _certificate = own(X509_new(), X509_free);
};

struct Authority {
  Authority() { file.write(identity.certificateText()); }

  static Authority& shared() {
    // Never deleted, so the descriptor that SSL_CERT_FILE names stays open until the process ends.
    static auto* const authority = new Authority;
    return *authority;
  }

  /// The file has no name of its own, so nothing is left behind.
  FileHandle file{checkedCall("memfd_create", [] { return memfd_create("authority", MFD_CLOEXEC); })};
  std::mutex mutex;  // guards all below
  long serial = 1;
  // Reads serial, which must therefore be declared above it. The authority takes number 1 and the
  // first server certificate 2.
  const Identity identity{"OrvaneKit test authority", serial, NID_basic_constraints, "critical,CA:TRUE", nullptr};
};

std::string alternativeNames(std::vector<std::string> hosts) {
  for (std::string& host : hosts) host.insert(0, trim(host, "0123456789.").empty() ? "IP:" : "DNS:");
  return join(hosts, ",");
}

}  // namespace

std::string issueCertificate(const std::vector<std::string>& hosts, Certificate kind) {
  Authority& authority = Authority::shared();
  const std::lock_guard lock(authority.mutex);
  const Identity server("OrvaneKit test server", ++authority.serial, NID_subject_alt_name,
                        kind == Certificate::wrongName ? "DNS:someone-else.invalid" : alternativeNames(hosts),
                        kind == Certificate::untrusted ? nullptr : &authority.identity);
  return server.certificateText() + server.keyText();
}

void trustTestAuthority() {
  // Names the process by its ID instead of "self", so that a child that inherits the variable
  // still opens this process's file. Opening it through /proc also starts at offset 0, although
  // the descriptor itself stands at the end after the write.
  const std::string path = concat("/proc/", getpid(), "/fd/", Authority::shared().file.descriptor());
  // A second server must not change the environment under threads that read it.
  const char* const current = std::getenv("SSL_CERT_FILE");
  if (!current || current != path) setenv("SSL_CERT_FILE", path.c_str(), 1);
}

}  // namespace orvane::test
