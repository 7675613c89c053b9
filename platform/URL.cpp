/*
 * Takes URLs apart and resolves relative references. URL::parse copies the text into a shared
 * Parts, splits it at its separators, then checks the authority and divides it into user,
 * password, host and port; the accessors only read those parts, decoding some when asked.
 * URL::resolve parses the reference, fills in what it lacks from the base, and sends the
 * recomposed text through parse again, so a resolved URL has passed the same checks as one that
 * was given whole.
 */
#include <algorithm>

#include <OrvaneKit/platform/URL.h>

#include "platform/PercentEncoding.h"
#include "platform/SocketAddress.h"
#include "platform/Text.h"

namespace orvane {
namespace {

using OptionalView = std::optional<std::string_view>;

/// The five components of a reference (RFC 3986, 3).
struct Components {
  std::string_view scheme;
  OptionalView authority;
  std::string_view path;
  // None and empty differ: "a?" has an empty query and "a" has none, and recompose writes the
  // separator only for the former.
  OptionalView query;
  OptionalView fragment;
};

struct Authority {
  OptionalView user;
  OptionalView password;
  std::string_view host;
  std::optional<int> port;
};

/// Shortens `text` to what precedes the separator at `position`, and answers what followed; none for no position.
OptionalView cutAt(std::string_view& text, std::size_t position) {
  if (position == text.npos) return std::nullopt;
  const std::string_view rest = text.substr(position + 1);
  text = text.substr(0, position);
  return rest;
}

bool isSpaceOrControl(unsigned char c) { return c <= ' ' || c == 0x7F; }

bool isScheme(std::string_view text) {
  // An empty text passes, which is why URL::parse turns away a leading colon.
  return text.find_first_of("0123456789+-.") != 0 &&
         std::all_of(text.begin(), text.end(), [](char c) { return isAlphanumericOr(c, "+-."); });
}

/// A registered name (RFC 3986, 3.2.2), or one in another script.
bool isHostName(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c & 0x80) != 0 || isAlphanumericOr(c, "-._~%!$&'()*+,;="); });
}

/// With or without a zone (RFC 6874, 2).
bool isIPV6Address(std::string_view text) {
  const OptionalView zone = cutAt(text, text.find('%'));
  return isHostName(zone.value_or("")) && parseIPV6Address(std::string(text));
}

Components splitReference(std::string_view text) {
  Components components;
  // The order matters, as a fragment may hold "?" and a query may hold ":" or "/". In "a?b:c#d?e"
  // the fragment is "d?e", the query "b:c" and the path "a".
  components.fragment = cutAt(text, text.find('#'));
  components.query = cutAt(text, text.find('?'));
  if (const std::size_t colon = text.find(':'); colon != text.npos && isScheme(text.substr(0, colon))) {
    components.scheme = text.substr(0, colon);
    text.remove_prefix(colon + 1);
  }
  if (text.starts_with("//")) {
    const std::size_t end = std::min(text.find('/', 2), text.size());
    components.authority = text.substr(2, end - 2);
    text.remove_prefix(end);
  }
  components.path = text;
  return components;
}

std::optional<Authority> parseAuthority(std::string_view text) {
  constexpr int kLastPort = 65535;
  Authority authority;
  std::string_view host = text;
  if (const OptionalView rest = cutAt(text, text.rfind('@'))) {
    // By now text is what precedes the last "@". Cutting at its first colon leaves the user
    // behind, so the password goes first: "a:b:c@h" gives "a" and "b:c".
    authority.password = cutAt(text, text.find(':'));
    authority.user = text;
    host = *rest;
  }

  // The colons of a bare "[::1]" belong to the address, while "[::1]:80" ends in a port. An empty
  // port, as in "h:", counts as none.
  const std::string_view port = host.ends_with(']') ? "" : cutAt(host, host.rfind(':')).value_or("");
  if (!port.empty()) {
    const auto number = wholeInteger(port);
    // Only the upper bound is compared, so the test for a minus sign is what keeps negative
    // numbers out.
    if (!number || port.starts_with('-') || *number > kLastPort) return std::nullopt;
    authority.port = static_cast<int>(*number);
  }

  const bool isBracketed = host.starts_with('[') && host.ends_with(']');
  authority.host = isBracketed ? host.substr(1, host.size() - 2) : host;
  // A host without brackets may hold no colon, so "::1" fails: its "1" is cut off as a port and
  // ":" remains.
  if (isBracketed ? !isIPV6Address(authority.host) : !isHostName(host)) return std::nullopt;
  if (host.empty() && (authority.user || authority.port)) return std::nullopt;
  return authority;
}

/// RFC 3986, 5.2.4. Unlike in a file's path, empty segments count.
std::string removeDotSegments(std::string_view path) {
  const std::string_view root = path.substr(0, path.starts_with('/') ? 1 : 0);
  const std::vector<std::string_view> segments = split(path.substr(root.size()), "/");
  std::vector<std::string_view> kept;
  for (const std::string_view& segment : segments) {
    if (segment == ".." && !kept.empty()) kept.pop_back();
    if (segment != "." && segment != "..") {
      kept.push_back(segment);
    } else if (&segment == &segments.back()) {
      // A dot segment at the end leaves an empty one behind, to keep the final slash:
      // "/a/b/../c/." becomes "/a/c/".
      kept.emplace_back();
    }
  }
  return concat(root, join(kept, "/"));
}

/// RFC 3986, 5.2.3.
std::string mergePaths(const Components& base, std::string_view path) {
  if (base.authority && base.path.empty()) return concat('/', path);
  // Without a slash rfind gives npos, and adding 1 makes that 0, so nothing of the base is kept.
  return concat(base.path.substr(0, base.path.rfind('/') + 1), path);
}

/// RFC 3986, 5.3.
std::string recompose(const Components& components) {
  std::string text;
  if (!components.scheme.empty()) append(text, components.scheme, ':');
  if (components.authority) {
    append(text, "//", *components.authority);
  } else if (components.path.starts_with("//")) {
    text += "/.";  // Or the path's first segment would be read as a host.
  }
  text += components.path;
  if (components.query) append(text, '?', *components.query);
  if (components.fragment) append(text, '#', *components.fragment);
  return text;
}

std::optional<std::string> decoded(OptionalView text) { return text ? percentDecode(*text) : std::nullopt; }

}  // namespace

/// The views lie within `text`, so the parts are never copied or moved.
struct URL::Parts {
  std::string text;
  std::string lowercaseScheme;
  Components components;
  Authority authority;
};

std::optional<URL> URL::parse(std::string_view text) {
  if (text.empty() || text.starts_with(':') || std::any_of(text.begin(), text.end(), isSpaceOrControl)) {
    return std::nullopt;
  }
  // URL::path dereferences its decoded text unchecked and relies on this test.
  if (text.find('%') != text.npos && !percentDecode(text)) return std::nullopt;

  auto parts = std::make_shared<Parts>();
  // The split must work on this copy, or the views would point into the caller's text.
  parts->text = text;
  parts->components = splitReference(parts->text);
  parts->lowercaseScheme = lowercase(parts->components.scheme);
  const auto authority = parseAuthority(parts->components.authority.value_or(""));
  if (!authority) return std::nullopt;
  parts->authority = *authority;
  return URL(std::move(parts));
}

std::optional<URL> URL::resolve(std::string_view reference) const {
  const std::optional<URL> parsed = parse(reference);
  if (!parsed) return std::nullopt;

  const Components& base = _parts->components;
  Components target = parsed->_parts->components;
  // Settled before the next line fills in the scheme, after which it could no longer be told.
  const bool sharesAuthority = target.scheme.empty() && !target.authority;
  if (target.scheme.empty()) target.scheme = base.scheme;
  if (sharesAuthority) target.authority = base.authority;

  std::string path;
  if (!sharesAuthority || target.path.starts_with('/')) {
    path = removeDotSegments(target.path);
  } else if (!target.path.empty()) {
    path = removeDotSegments(mergePaths(base, target.path));
  } else {
    path = base.path;
    if (!target.query) target.query = base.query;
  }
  target.path = path;
  return parse(recompose(target));
}

const std::string& URL::text() const { return _parts->text; }
std::string_view URL::scheme() const { return _parts->lowercaseScheme; }
std::optional<std::string> URL::user() const { return decoded(_parts->authority.user); }
std::optional<std::string> URL::password() const { return decoded(_parts->authority.password); }
std::string_view URL::host() const { return _parts->authority.host; }
std::optional<int> URL::port() const { return _parts->authority.port; }
std::string URL::path() const { return *decoded(escapedPath()); }
std::string_view URL::escapedPath() const { return _parts->components.path; }
std::optional<std::string_view> URL::query() const { return _parts->components.query; }
std::optional<std::string_view> URL::fragment() const { return _parts->components.fragment; }

std::string URL::requestTarget() const {
  std::string target(escapedPath().empty() ? "/" : escapedPath());
  if (query()) append(target, '?', *query());
  return target;
}

}  // namespace orvane
