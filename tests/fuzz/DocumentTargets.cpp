/*
 * Feeds arbitrary bytes to the multi-status and property list readers and checks with require what
 * must hold for the input. multiStatus reads the same reply twice, cut up differently, and
 * compares the resulting texts; readResponse handles each response on the way, and with it the
 * path, property and access list code. propertyList writes what it has read in both forms and
 * reads it back.
 */
#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/PropertyList.h"
#include "platform/Text.h"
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

/// Uses all that the readers of the library take from a response.
std::shared_ptr<const OrvaneKitDAVMultiStatusResponse> readResponse(OrvaneKitDAVXMLNode&& node) {
  // Built from the node before the next line moves it away.
  const DAVIndexResponse asIndexed(node);
  auto response = std::make_shared<const OrvaneKitDAVPropFindResponse>(std::move(node));
  const std::string path = OrvaneKit_removeUserName(response->path());
  OrvaneKit_getInfosFromPoperties(*response, path);
  for (const auto& [name, property] : response->properties()) response->_getPropertyForKey(name);

  const bool isMapped = _getQVProperties(*response, path, /*keepUnmapped=*/true).has_value();
  const OrvaneKitDAVXMLNode* acl = response->propertyForKey(DAVXMLGetACLNodeName);
  if (isMapped && acl) rewriteAccessList(*acl);
  return response;
}

/// A PROPFIND whose reply has come with a 207 status.
class MultiStatusExchange : public OrvaneKitDAVRequest {
 public:
  MultiStatusExchange()
      : OrvaneKitDAVRequest(OrvaneKitDAVSession::sessionWithScheme("http", "127.0.0.1", 80), OrvaneKitDAVPropFindMethod,
                            "/") {
    setHttpStatusCode(207);
  }
};

}  // namespace

std::string readMultiStatus(std::string_view reply, std::span<const std::size_t> pieceSizes) {
  const auto request = std::make_shared<MultiStatusExchange>();
  OrvaneKitDAVMultiStatusBodyReader reader(readResponse);
  // The sizes are used in turn, over and over. The list must not be empty and a size must not be 0
  // while bytes remain, or the loop would never advance.
  for (std::size_t piece = 0; !reply.empty(); ++piece) {
    const std::string_view bytes = reply.substr(0, pieceSizes[piece % pieceSizes.size()]);
    reply.remove_prefix(bytes.size());
    reader.requestReadResponseBody(*request, Data(bytes));
  }
  // No data marks the end of the body. An error is then returned as text too, so that two failing
  // reads can be compared.
  reader.requestReadResponseBody(*request, std::nullopt);
  if (const auto error = request->error()) return concat(error->domain(), ' ', error->code());

  std::string read;
  for (const auto& response : reader.responses()) {
    // The cast relies on readResponse creating nothing but this type.
    const auto& found = static_cast<const OrvaneKitDAVPropFindResponse&>(*response);
    append(read, found.path(), ' ', found.statusCode(), '\n');
    for (const auto& [status, properties] : found.categorizedProperties()) {
      for (const auto& [name, property] : properties) append(read, ' ', status, ' ', property.description(), '\n');
    }
  }
  return read;
}

void multiStatus(std::string_view input) {
  const std::size_t whole[] = {input.size()};
  // Goes through uint8_t, as a char of 0x80 or more may be negative and would become a huge size.
  const std::size_t first = input.empty() ? 0 : std::uint8_t(input.front());
  // Each size is at least 1. Ten bytes that begin with '<', code 60, give 1 + 3, 3 and 1 + 2, so
  // the pieces have 4, 3 and 3 bytes.
  const std::size_t varying[] = {1 + input.size() % 7, 3, 1 + first % 29};
  require(readMultiStatus(input, varying) == readMultiStatus(input, whole), "A reply reads alike in pieces and whole");
}

void propertyList(std::string_view input) {
  std::string error;
  const Value list = readPropertyList(input, &error);
  require(list.isNone() != error.empty(), "There is either a list or a reason");
  if (list.isNone()) return;

  // Descriptions are compared, since a real that is not a number differs from itself.
  if (const std::optional<std::string> xml = writeXMLPropertyList(list)) {
    require(readPropertyList(*xml).description() == list.description(), "The XML form loses nothing");
  }
  // The old style may turn values into texts, so the first trip is not compared with the list.
  // From then on a further trip must change nothing.
  const Value texts = readPropertyList(writeTextPropertyList(list));
  require(!texts.isNone(), "The old style can be read back");
  require(readPropertyList(writeTextPropertyList(texts)) == texts, "The old style keeps what it can carry");
}

}  // namespace orvane::fuzz
