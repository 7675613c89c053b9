#include "src/DAVRequest/DAVTestDocuments.h"

#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Text.h"
#include "src/DAVRequest/XMLText.h"

namespace orvane {
namespace {

constexpr char kXMLDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8"?>)";

std::string element(std::string_view name, std::string_view text) {
  return text.empty() ? concat('<', name, "/>") : concat('<', name, '>', xmlElementText(text), "</", name, '>');
}

void _addInfoForResource(const DAVTestResource& resource, std::string& feed) {
  const std::optional<Date> modified = resource.modificationDate();
  feed += element("title", resource.name().empty() ? "/" : resource.name());
  feed += element("link", concat("http://", publishingHost(), resource.path(), resource.isCollection() ? "/" : ""));
  feed += element("updated", modified ? modified->isoText() : "");
  feed += element("id", resource.guid().empty() ? "NO-GUID-FOUND" : resource.guid());
  append(feed, "<orvane:version content=\"", resource.contentVersion(), "\" props=\"", resource.propsVersion(), "\"/>");
  feed += element("orvane:iscollection", resource.isCollection() ? "1" : "0");
}

DAVTestCollection::Resources _allChildrenOfResource(const std::shared_ptr<DAVTestResource>& resource) {
  const auto collection = asCollection(resource);
  return collection ? collection->descendants() : DAVTestCollection::Resources();
}

}  // namespace

Dictionary _parseIfHeader(std::string_view header) {
  Dictionary conditions;
  for (std::size_t open = header.find('<'); open != header.npos;) {
    const std::size_t colon = header.find(':', open);
    const std::size_t close = header.find('>', colon);
    if (close == header.npos) break;
    conditions.set(std::string(header.substr(open + 1, colon - open - 1)), header.substr(colon + 1, close - colon - 1));
    open = header.find('<', close);
  }
  const std::string lead = lowercase(header.substr(0, header.find('(')));
  if (!conditions.empty() && lead.find("not") != lead.npos) conditions.set(kDAVTestInvertKey, true);
  return conditions;
}

Dictionary _returnHeadersForResource(const DAVTestResource& resource) {
  return {{"X-Guid", resource.guid()},
          {"X-Version", resource.contentVersion()},
          {"X-PropertiesVersion", resource.propsVersion()}};
}

Data _truthFeedForResource(const std::shared_ptr<DAVTestResource>& resource) {
  std::string feed = concat(kXMLDeclaration, R"(<feed xmlns="http://www.w3.org/2005/Atom" xmlns:orvane=")",
                            QVTestFeedNamespaceURI, "\">");
  _addInfoForResource(*resource, feed);
  for (const auto& descendant : _allChildrenOfResource(resource)) {
    feed += "<entry>";
    _addInfoForResource(*descendant, feed);
    feed += "</entry>";
  }
  return Data(std::move(feed) + "</feed>");
}

Data lockDiscoveryForToken(std::string_view token) {
  return Data(concat(kXMLDeclaration,
                     "<D:prop xmlns:D=\"DAV:\"><D:lockdiscovery><D:activelock><D:locktype><D:write /></D:locktype>"
                     "<D:lockscope><D:exclusive /></D:lockscope><D:depth>infinity</D:depth>"
                     "<D:owner><D:href>anonymous</D:href></D:owner>\n<D:timeout>Second-299</D:timeout><D:locktoken>",
                     element("D:href", token), "</D:locktoken></D:activelock></D:lockdiscovery></D:prop>"));
}

}  // namespace orvane
