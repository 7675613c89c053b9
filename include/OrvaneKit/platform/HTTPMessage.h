// HTTP requests and responses (RFC 9110), as plain values.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <OrvaneKit/platform/Data.h>
#include <OrvaneKit/platform/URL.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

inline constexpr char kHTTPVersion1_0[] = "HTTP/1.0";
inline constexpr char kHTTPVersion1_1[] = "HTTP/1.1";

/// What logs show in place of a secret.
inline constexpr char kMaskedSecret[] = "********";

/// Header fields in the order in which they were first set. Names keep their spelling and match in any case.
class ORVANE_EXPORT HTTPHeaders {
 public:
  using Field = std::pair<std::string, std::string>;
  using value_type = Field;
  using const_iterator = std::vector<Field>::const_iterator;

  HTTPHeaders() = default;
  HTTPHeaders(std::initializer_list<Field> fields);

  /// The field's value; null when there is no such field. It is valid until the next change.
  const std::string* find(std::string_view name) const;
  std::optional<std::string> get(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }

  /// A field that exists keeps its place. An empty value is a value, and is sent.
  void set(std::string_view name, std::string_view value);

  /// Like `set`, but joins `value` to an earlier one with ", " (RFC 9110, 5.3).
  void add(std::string_view name, std::string_view value);

  void remove(std::string_view name);

  /// Whether every name is a token (RFC 9110, 5.1) and no value holds CR, LF or NUL. No other fields are ever sent.
  bool areWellFormed() const;

  /// A copy for logs, with "Authorization", "Proxy-Authorization", "Cookie" and "Set-Cookie" masked.
  HTTPHeaders masked() const;

  /// Each name with its value as a string.
  Dictionary dictionary() const;

  bool empty() const { return _fields.empty(); }
  std::size_t size() const { return _fields.size(); }
  const_iterator begin() const { return _fields.begin(); }
  const_iterator end() const { return _fields.end(); }

  friend bool operator==(const HTTPHeaders&, const HTTPHeaders&) = default;

 private:
  std::vector<Field> _fields;
};

/// A request, with its body.
struct ORVANE_EXPORT HTTPRequestMessage {
  std::string method;
  URL url;  ///< Its user, password and fragment are never sent.
  HTTPHeaders headers;
  Data body;
  std::string version = kHTTPVersion1_1;

  /// Whether it can be sent: an http or https URL with a host, a method that is a token, and well-formed headers.
  bool isWellFormed() const;
};

/// The head of a response.
struct HTTPResponseMessage {
  int statusCode = 0;
  std::string statusLine;  ///< Such as "HTTP/1.1 404 Not Found".
  HTTPHeaders headers;
};

}  // namespace orvane
