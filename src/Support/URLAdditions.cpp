#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/StringAdditions.h>
#include <OrvaneKit/Support/URLAdditions.h>

#include "platform/Origins.h"
#include "platform/PercentEncoding.h"
#include "platform/Text.h"

namespace orvane {

int OrvaneKitclassicPortForScheme(std::string_view scheme) { return classicPort(scheme); }

std::optional<URL> OrvaneKitURLWithDirtyString(std::string_view text) {
  return URL::parse(replaceAll(trim(text), " ", "%20"));
}

std::optional<URL> OrvaneKitURLWithScheme(std::string_view scheme, std::string_view host, int port,
                                          std::string_view uri) {
  std::string text = concat(scheme, scheme.empty() ? "//" : "://", host);
  if (port != 0 && port != OrvaneKitclassicPortForScheme(scheme)) append(text, ':', port);
  // Without the slash, a URI such as "@elsewhere/" or ".elsewhere/" would choose the host.
  text += _ensureLeadingSlash(uri);
  return OrvaneKitURLWithDirtyString(text);
}

std::optional<std::string> OrvaneKituri(const URL& url) {
  if (url.escapedPath().empty()) return std::nullopt;
  if (!url.query()) return url.path();
  return concat(OrvaneKitstringByURLQuoting(url.path()), '?', *url.query());
}

URL OrvaneKitURLWithUsername(const URL& url, std::string_view user) {
  if (user.empty()) return OrvaneKitURLWithoutUsername(url);
  constexpr std::string_view kSeparator = "://";
  std::string text = url.text();
  if (text.compare(url.scheme().size(), kSeparator.size(), kSeparator) != 0) return url;
  text.insert(url.scheme().size() + kSeparator.size(), percentEncodeURI(user, "?@/|:") + '@');
  return OrvaneKitURLWithDirtyString(text).value_or(url);
}

URL OrvaneKitURLWithoutUsername(const URL& url) {
  if (!url.user()) return url;
  // The pieces of a URL, with their escapes as written, always make one again.
  return OrvaneKitURLWithScheme(url.scheme(), hostInURL(url.host()), url.port().value_or(0), url.requestTarget())
      .value();
}

URL OrvaneKitURLWithoutPassword(const URL& url) {
  const std::optional<std::string> user = url.user();
  return user ? OrvaneKitURLWithUsername(OrvaneKitURLWithoutUsername(url), *user) : url;
}

}  // namespace orvane
