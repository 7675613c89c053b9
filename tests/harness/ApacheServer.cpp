/*
 * Prepares a folder with passwords, documents, configuration and perhaps a certificate, runs
 * Apache httpd on it and reads its logs back. The order of the members matters: the process comes
 * last, because prepareCommand writes the files and builds the command line from the options, the
 * folder and the port. Once the server is up, the file methods work directly on the document
 * folder, without HTTP. The list of requests comes from comparing two logs, so that answers still
 * under way are waited for.
 */
#include "tests/harness/ApacheServer.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <set>

#include "platform/Base64Codec.h"
#include "platform/SystemCall.h"
#include "platform/Text.h"
#include "tests/harness/Certificates.h"

namespace orvane::test {
namespace {

// Goes into the digest hashes of the password file as well as into AuthName. The two must agree,
// or no digest login succeeds.
constexpr char kRealm[] = "Orvane";

/// Started by root, Apache serves as this user and group.
constexpr uid_t kNobody = 65534;

// Apache fills in ${folder} from the Define that configuration() writes as its first line.
constexpr char kCommonConfiguration[] = R"(
ServerName localhost
DefaultRuntimeDir ${folder}
PidFile ${folder}/pid
ErrorLog /dev/stderr
StartServers 1
ServerLimit 1
ThreadLimit 128
ThreadsPerChild 128
MaxRequestWorkers 128
MinSpareThreads 1
MaxSpareThreads 256
MaxKeepAliveRequests 0
KeepAliveTimeout 600
LimitRequestBody 0
LimitXMLRequestBody 0
LimitRequestLine 65536
LimitRequestFieldSize 65536
AllowEncodedSlashes NoDecode
EnableSendfile On
TypesConfig /dev/null
AddType text/plain .txt
AddType text/html .html
DocumentRoot ${folder}/documents
DavLockDB ${folder}/locks/table
DavDepthInfinity On
<Directory ${folder}/documents>
  Dav On
</Directory>
)";

// The PEM file holds the private key after the certificate, so no directive for a separate key
// file is needed.
constexpr char kTLS[] = R"(
SSLEngine on
SSLCertificateFile ${folder}/certificate.pem
)";

// Apache logs a request only after it has answered. The forensic log, which is written beforehand, tells how many
// lines are due.
constexpr char kServed[] = "[served] ";
// After the prefix come the client's port, the status and the request line, in the order in which
// requests() takes the words apart.
constexpr char kLogs[] = R"(
ForensicLog ${folder}/begun
CustomLog /dev/stdout "[served] %{remote}p %>s %r"
)";

std::string digest(const EVP_MD* kind, std::string_view text) {
  std::string bytes(EVP_MD_get_size(kind), '\0');
  // The string already has the digest's exact size, 16 bytes for MD5 and 20 for SHA-1, so the
  // length is not asked for.
  EVP_Digest(text.data(), text.size(), reinterpret_cast<unsigned char*>(bytes.data()), nullptr, kind, nullptr);
  return bytes;
}

// The two schemes read different formats: digest lines carry the realm and a hash over name, realm
// and password, while the others hash the password alone. Without authentication the file is still
// written, but no directive refers to it.
std::string passwordFile(const ApacheOptions& options) {
  std::string text;
  for (const auto& [name, password] : options.members) {
    if (options.authentication == Authentication::digest) {
      append(text, name, ':', kRealm, ':', hexOfBytes(digest(EVP_md5(), concat(name, ':', kRealm, ':', password))),
             '\n');
    } else {
      append(text, name, ":{SHA}", encodeBase64(digest(EVP_sha1(), password)), '\n');
    }
  }
  return text;
}

// The optional modules follow the same options as the directives in configuration(). Apache
// refuses to start on a directive whose module is not loaded.
std::vector<std::string_view> modules(const ApacheOptions& options) {
  std::vector<std::string_view> names{"mpm_event",  "authn_core", "authn_file", "authz_core", "authz_user",
                                      "auth_basic", "mime",       "dav",        "dav_fs"};
  if (options.authentication == Authentication::digest) names.push_back("auth_digest");
  if (options.https) names.push_back("ssl");
  if (options.logsRequests) names.push_back("log_forensic");
  return names;
}

void giveToServer(const std::string& path) {
  // Only root may give files away. Any other user runs the server under their own name and owns
  // the files already.
  if (geteuid() == 0) checkedCall(path, [&] { return chown(path.c_str(), kNobody, kNobody); });
}

}  // namespace

ApacheServer::ApacheServer(ApacheOptions options) : _options(std::move(options)), _process(prepareCommand()) {
  trustTestAuthority();
  // ErrorLog sends this notice to standard error. Apache writes it once it listens, so a test can
  // connect as soon as the constructor returns.
  _process.waitForOutput("resuming normal operations");
}

std::vector<std::string> ApacheServer::prepareCommand() const {
  giveToServer(_folder.path());
  giveToServer(_folder.write("passwords", passwordFile(_options)));
  // The server creates the DAV lock table itself, so it needs a folder in which it may write.
  createFolder(_folder.path("locks"));
  giveToServer(_folder.path("locks"));
  makeFolder("/");
  for (const auto& [name, password] : _options.members) {
    for (const char* folder : {"/Documents", "/Public"}) makeFolder(concat('/', name, folder));
  }
  // Not handed to the serving user, as Apache reads the key at startup, before it gives up root.
  if (_options.https) _folder.write("certificate.pem", issueCertificate({"localhost", kLoopback, kProxiedLoopback}));
  return {"/usr/sbin/apache2", "-DFOREGROUND", "-d",
          _folder.path(),      "-f",           _folder.write("httpd.conf", configuration())};
}

std::string ApacheServer::configuration() const {
  std::string text = concat("Define folder ", _folder.path(), '\n');
  for (const std::string_view name : modules(_options)) {
    append(text, "LoadModule ", name, "_module /usr/lib/apache2/modules/mod_", name, ".so\n");
  }
  for (const char* address : {kLoopback, kProxiedLoopback}) append(text, "Listen ", address, ':', port(), '\n');
  if (geteuid() == 0) append(text, "User #", kNobody, "\nGroup #", kNobody, '\n');
  text += kCommonConfiguration;

  if (_options.authentication != Authentication::none) {
    const bool isDigest = _options.authentication == Authentication::digest;
    append(text, "<Location />\nAuthType ", isDigest ? "Digest" : "Basic", "\nAuthName ", kRealm, '\n');
    if (isDigest) append(text, "AuthDigestNonceLifetime ", _options.nonceLifetime.count(), '\n');
    text += "AuthUserFile ${folder}/passwords\nRequire valid-user\n</Location>\n";
  }
  if (_options.https) text += kTLS;
  if (_options.logsRequests) text += kLogs;
  // Stands last, where a directive such as KeepAliveTimeout replaces the value set above.
  return concat(text, _options.extraConfiguration, '\n');
}

std::string ApacheServer::url(std::string_view path, std::string_view host) const {
  return concat(scheme(), "://", host, ':', port(), path);
}

std::string ApacheServer::localPath(std::string_view path) const {
  return appendingPathComponent(_folder.path("documents"), path);
}

void ApacheServer::write(std::string_view path, std::string_view contents) const {
  makeFolder(removingLastPathComponent(path));
  giveToServer(_folder.write(appendingPathComponent("documents", path), contents));
}

void ApacheServer::makeFolder(std::string_view path) const {
  // Hands over each level on the way down, since changing the owner of the last folder alone would
  // leave those above it with root. "/alice/Public" makes "alice" and then "alice/Public". An
  // empty name merely adds a slash to the path.
  std::string folder = localPath();
  for (const std::string_view name : split(path, "/")) {
    append(folder, '/', name);
    createFolders(folder);
    giveToServer(folder);
  }
}

std::optional<std::string> ApacheServer::read(std::string_view path) const { return readFile(localPath(path)); }

bool ApacheServer::exists(std::string_view path) const { return fileExists(localPath(path)); }

std::vector<ApacheServer::LoggedRequest> ApacheServer::requests() const {
  // The forensic log opens a request with a line that contains bars and closes it with one that
  // has none, so bars mark the requests begun. It is read before the wait, so later requests are
  // not waited for. Without the file, due is 0 and the condition holds from the start.
  const std::size_t due = logEntries(_folder.read("begun").value_or(""), "|").size();
  const std::string log =
      _process.waitUntilOutput([&](std::string_view output) { return logEntries(output, kServed).size() >= due; });

  std::vector<LoggedRequest> requests;
  for (const std::string_view line : logEntries(log, kServed)) {
    const std::vector<std::string_view> words = split(line, " ");
    // The line "40312 207 PROPFIND /alice/ HTTP/1.1" gives connection 40312, status 207, the
    // method and the target; the protocol is dropped. A request line too broken to have a method
    // and a target is left out.
    if (words.size() < 4) continue;
    const auto number = [&](std::size_t index) { return static_cast<int>(wholeInteger(words[index]).value_or(0)); };
    requests.push_back({number(0), number(1), std::string(words[2]), std::string(words[3])});
  }
  return requests;
}

std::size_t ApacheServer::connectionCount() const {
  // Requests on a kept-alive connection share the client's port: ports 5001, 5001 and 5002 make
  // two connections.
  std::set<int> connections;
  for (const LoggedRequest& request : requests()) connections.insert(request.connection);
  return connections.size();
}

}  // namespace orvane::test
