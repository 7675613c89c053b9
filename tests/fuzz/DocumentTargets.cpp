#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/PropertyList.h"
#include "src/ServiceRequests/AccessList.h"
#include "src/ServiceRequests/PropertyMapper.h"
#include "tests/fuzz/Targets.h"

namespace orvane::fuzz {
namespace {

void rewriteAccessList(const OrvaneKitDAVXMLNode& acl) {
  AccessList list;
  list.keepOwnEntriesOf(acl);
  list.setEntries("ann", _acesForAccess(Array{kQVRead}));
  try {
    const OrvaneKitDAVXMLTree written(list._newACLBodyForDictionary());
    require(written.root(), "An access list is written as well-formed XML");
  } catch (const InvalidArgumentException&) {
    // An entry that cannot be written as it is may be refused.
  }
}

void readResponse(OrvaneKitDAVXMLNode&& node) {
  const DAVIndexResponse asIndexed(node);
  const OrvaneKitDAVPropFindResponse response(std::move(node));
  const std::string path = OrvaneKit_removeUserName(response.path());
  OrvaneKit_getInfosFromPoperties(response, path);
  for (const auto& [name, property] : response.properties()) response._getPropertyForKey(name);

  const bool isMapped = _getQVProperties(response, path, /*keepUnmapped=*/true).has_value();
  const OrvaneKitDAVXMLNode* acl = response.propertyForKey(DAVXMLGetACLNodeName);
  if (isMapped && acl) rewriteAccessList(*acl);
}

}  // namespace

void multiStatus(std::string_view input) { const OrvaneKitDAVXMLTree tree(input, readResponse); }

void propertyList(std::string_view input) {
  std::string error;
  const Value list = readPropertyList(input, &error);
  require(list.isNone() != error.empty(), "There is either a list or a reason");
  if (list.isNone()) return;

  // Descriptions are compared, since a real that is not a number differs from itself.
  if (const std::optional<std::string> xml = writeXMLPropertyList(list)) {
    require(readPropertyList(*xml).description() == list.description(), "The XML form loses nothing");
  }
  const Value texts = readPropertyList(writeTextPropertyList(list));
  require(!texts.isNone(), "The old style can be read back");
  require(readPropertyList(writeTextPropertyList(texts)) == texts, "The old style keeps what it can carry");
}

}  // namespace orvane::fuzz
