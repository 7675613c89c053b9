// Server certificates, made on demand by an authority that lives as long as the process.
#pragma once

#include <string>
#include <vector>

namespace orvane::test {

enum class Certificate {
  trusted,
  untrusted,  ///< Has the right names, but signs itself.
  wrongName,  ///< Comes from the trusted authority, but is for another host.
};

/// A certificate for these host names and IP addresses, followed by its private key, in PEM form.
std::string issueCertificate(const std::vector<std::string>& hosts, Certificate kind = Certificate::trusted);

/// Points `SSL_CERT_FILE` at the authority's certificate. The harness's servers do so when they start.
void trustTestAuthority();

}  // namespace orvane::test
