#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// An absolute or relative URL (RFC 3986). It is immutable and copies cheaply.
///
/// A part that the URL lacks is empty. The views stay valid for as long as the URL or a copy of it lives.
class ORVANE_EXPORT URL {
 public:
  /// None for an empty text, white space or control characters, a malformed percent escape, or a malformed host or
  /// port.
  static std::optional<URL> parse(std::string_view text);

  /// `reference` resolved against this URL (RFC 3986, 5.2); none when it does not parse.
  std::optional<URL> resolve(std::string_view reference) const;

  /// The whole URL as it was written.
  const std::string& text() const;

  /// In lower case.
  std::string_view scheme() const;

  /// With their escapes decoded.
  std::optional<std::string> user() const;
  std::optional<std::string> password() const;

  /// As written, but an IPv6 address comes without its brackets.
  std::string_view host() const;
  std::optional<int> port() const;

  /// With its escapes decoded. A trailing "/" stays.
  std::string path() const;
  std::string_view escapedPath() const;

  /// As written, without the "?" or "#".
  std::optional<std::string_view> query() const;
  std::optional<std::string_view> fragment() const;

  /// What a request line carries: the escaped path ("/" when empty) and the query.
  std::string requestTarget() const;

  friend bool operator==(const URL& a, const URL& b) { return a.text() == b.text(); }

 private:
  struct Parts;
  explicit URL(std::shared_ptr<const Parts> parts) : _parts(std::move(parts)) {}

  std::shared_ptr<const Parts> _parts;
};

}  // namespace orvane
