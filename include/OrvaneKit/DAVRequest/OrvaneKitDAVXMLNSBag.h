#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// A full name, taken apart.
struct OrvaneKit_DAVXMLNSTag {
  std::string ns;
  std::string tag;

  friend bool operator==(const OrvaneKit_DAVXMLNSTag&, const OrvaneKit_DAVXMLNSTag&) = default;
};

/// Gives the full names of one document their prefixes: "x0", "x1" and so on, in the order in which it first uses each
/// namespace. A name may go on after white space with attribute text, which stays with its local part.
///
/// One thread at a time may use a bag. The static functions share a process-wide registry; any thread may call them.
class ORVANE_EXPORT OrvaneKitDAVXMLNSBag {
 public:
  /// Makes `ns` known to every bag, and as the namespace of `names`. Nothing else changes the registry, so no document
  /// has a say in how another is written.
  static void registerNSTags(const std::vector<std::string>& names, const std::string& ns);

  /// Splits `name` as it was registered. Any other name is split after its last "/", or else its last ":", unless a
  /// known namespace reaches further. None when no local part is left.
  static std::optional<OrvaneKit_DAVXMLNSTag> _smartTagForTag(std::string_view name);
  static std::optional<std::string> namespaceForTag(std::string_view name);

  /// Makes `ns` the namespace of `name` in this bag alone. Does nothing when it is longer than the name.
  void registerLocalNSTag(std::string_view name, std::string_view ns);

  /// "x0:href" for "DAV:href"; none when the name cannot be split.
  std::optional<std::string> tagForNSTag(std::string_view name);

  /// The declarations of the prefixes given so far, with spaces between them; empty when there is none.
  const std::string& allXMLNSAttributes() const { return _declarations; }

 private:
  template <typename T>
  using ByName = std::map<std::string, T, std::less<>>;

  std::string prefixFor(const std::string& ns);

  ByName<std::string> _tagMapping;
  ByName<OrvaneKit_DAVXMLNSTag> _tagObjects;
  ByName<std::string> _prefixes;
  std::string _declarations;
};

}  // namespace orvane
