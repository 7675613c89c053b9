/*
 * Sends one POST that carries an instruction for each path, and sorts the failures in the reply by
 * path. The constructor writes the body and gathers the lock tokens on the way; when the reply is
 * in, finalizeOperation parses it and readReply collects the failed responses. Each subclass
 * supplies the instructions and decides through addEntry how a failure is recorded. The dictionary
 * of errors is stored once, at the end, for _errorsFromResponse to return.
 */
#include "src/Session/BatchRequests.h"

#include <algorithm>

#include <OrvaneKit/DAVRequest/MultiStatusResponses.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>
#include <OrvaneKit/Session/QVVelloxSession.h>
#include <OrvaneKit/Support/QVUtilities.h>
#include <OrvaneKit/Support/SharedKeys.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/HTTPStatus.h"
#include "platform/Text.h"
#include "src/DAVRequest/ReplyValues.h"
#include "src/Session/SessionPaths.h"
#include "src/Support/ArraysByKey.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

/// The reply's outer elements go by their local names, whatever their namespace.
constexpr std::string_view RESPONSE_STATUS_SET_ELEM_NAME = "response-status-set";
constexpr std::string_view MULTISTATUS_ELEM_NAME = "multistatus";
constexpr std::string_view RESPONSE_ELEM_NAME = "response";

std::string_view localNameOf(const Node& node) { return node.localName().empty() ? node.name() : node.localName(); }

// An element without a status does not count as failed.
bool holdsFailedStatus(const Node& element) {
  const std::optional<int> status = statusCodeIn(element);
  return status && !isSuccessStatus(*status);
}

/// `response` when its own status is a failure, or else the first such "DAV:propstat" in it; null when there is none.
const Node* sourceOfFailure(const Node& response) {
  // The response's own status takes precedence over its propstats. Without a failure there,
  // propstats of 200, 403 and 424 yield the one with 403, and the 424 is not reported.
  if (holdsFailedStatus(response)) return &response;
  for (const Node& child : response.children()) {
    if (child.name() == OrvaneKitDAVXMLPropStatNodeName && holdsFailedStatus(child)) return &child;
  }
  return nullptr;
}

// Both references point into the parsed reply, so this must not outlive the tree. The source has a
// status whenever collectFailures made the object, and status() relies on that when it takes the
// value unchecked.
struct FailedResponse {
  const Node& response;
  const Node& source;

  /// An href may be a whole URL (RFC 4918, 8.3). Its path stands for the caller's, which would else have no entry.
  std::string path() const {
    // A missing href becomes an empty text, and readReply makes no entry for an empty path.
    const std::string href(trim(response.textAtPath(OrvaneKitDAVXMLHREFNodeName).value_or("")));
    const std::optional<URL> url = href.starts_with('/') ? std::nullopt : URL::parse(href);
    // A text that starts with a slash, does not parse or has no host is used as it stands. The
    // view points into url or href, so both must stay alive until the return.
    const std::string_view escaped = url && !url->host().empty() ? url->escapedPath() : std::string_view(href);
    return OrvaneKitstringByURLUnquoting(OrvaneKit_removeUserName(escaped));
  }

  /// 0 when the status line gives no code.
  int status() const { return statusCodeIn(source).value(); }
};

/// Adds the failed responses of `element` if it is a multistatus.
void collectFailures(const Node& element, std::vector<FailedResponse>& failures) {
  if (localNameOf(element) != MULTISTATUS_ELEM_NAME) return;
  for (const Node& response : element.children()) {
    if (localNameOf(response) != RESPONSE_ELEM_NAME) continue;
    if (const Node* source = sourceOfFailure(response)) failures.push_back({response, *source});
  }
}

/// The local names of the properties in a "DAV:propstat", by namespace.
Dictionary propertyNamesIn(const Node& propStat) {
  ArraysByKey names;
  if (const Node* properties = propStat.simpleTraverseWithPath(OrvaneKitDAVXMLPropNodeName)) {
    for (const Node& property : properties->children()) {
      // Text between the elements, such as line breaks, is no property.
      if (!property.isText()) names[std::string(property.namespaceURI())].push_back(localNameOf(property));
    }
  }
  return names.dictionary();
}

}  // namespace

QVBatchRequest::QVBatchRequest(const QVVelloxSession& session, const char* method, const char* action,
                               std::vector<Instruction> instructions)
    : QVDAVPost(session._sessionData(), pathOnDiskOf(session.owner(), "/"), std::nullopt) {
  // Writing the body also fills _lockTokens, so the If header can only be made after it.
  setXMLBody(*this, _generateRequestBody(session, action, std::move(instructions)));
  if (auto lists = _lockHeaderWithTokens(_lockTokens)) setHeader(OrvaneKitDAVIfHeader, std::move(*lists));
  setHeader(QVMethodHeader, method);
}

std::string QVBatchRequest::_generateRequestBody(const QVVelloxSession& session, const char* action,
                                                 std::vector<Instruction> instructions) {
  Node root(OrvaneKitDAVRISetNode);
  for (Instruction& instruction : instructions) {
    const std::string path = session._velloxPathForURI(instruction.path);
    // Tokens are looked up by the mapped path. They go into a set, so paths under the same lock
    // add its token once.
    if (LockToken token = session._lockTokenForURI(path)) _lockTokens.insert(std::move(*token));

    Node& element = root.addChild(Node(OrvaneKitDAVRINode));
    element.addChild(Node(OrvaneKitDAVRIActionNode)).addChild(action);
    element.addChild(Node(OrvaneKitDAVRIHrefNode)).addChild(OrvaneKitstringByURLQuoting(path));
    // Each instruction names a multistatus as its success code, which is the form that
    // collectFailures reads.
    element.addChild(Node(OrvaneKitDAVRISuccessCodesNode)).addChild(kStatusMultiStatus);
    if (instruction.detail) element.addChild(std::move(*instruction.detail));
  }
  return concat("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", root.OrvaneKitxmlStringWithBag());
}

std::optional<std::string> QVBatchRequest::_lockHeaderWithTokens(const Set& tokens) { return lockTokenLists(tokens); }

void QVBatchRequest::finalizeOperation() {
  QVDAVPost::finalizeOperation();
  const Data body = data().value_or(Data());
  // A success without a body leaves the errors empty. After a failed status the body is not read
  // as a list of errors.
  if (!isSuccessStatus(httpStatusCode()) || body.size() == 0) return;

  const OrvaneKitDAVXMLTree reply(body.view());
  if (!reply.root()) return setDAVError(kDAVErrorGeneral);
  readReply(*reply.root());
}

void QVBatchRequest::readReply(const Node& root) {
  std::vector<FailedResponse> failures;
  ArraysByKey errors;
  if (localNameOf(root) == RESPONSE_STATUS_SET_ELEM_NAME) {
    for (const Node& child : root.children()) collectFailures(child, failures);
    // Failures of the same path collect in one array, in the order of the reply.
    for (const FailedResponse& failure : failures) {
      if (const std::string path = failure.path(); !path.empty())
        addEntry(errors[path], failure.status(), failure.source);
    }
  } else if (localNameOf(root) == MULTISTATUS_ELEM_NAME) {
    // A bare multistatus answers the request as a whole, and none of its instructions.
    collectFailures(root, failures);
  } else {
    return setDAVError(kDAVErrorGeneral);
  }

  Dictionary byPath = errors.dictionary();
  // Once at least one path has an entry, no overall error is set here, so callers must look at
  // _errorsFromResponse to learn of partial failures. The overall error covers a bare multistatus
  // and failures without a usable href.
  if (byPath.empty() && !failures.empty()) setDAVError(kDAVErrorFailedDependency);
  _errors.set(std::move(byPath));
}

// The instructions are made before the base class exists, so instructionsFor has to be static.
QVSetPropertiesRequest::QVSetPropertiesRequest(const QVVelloxSession& session, const Dictionary& propertiesForPaths)
    : QVBatchRequest(session, "QVPATCHPATHS", OrvaneKitDAVPropPatchMethod, instructionsFor(propertiesForPaths)) {}

auto QVSetPropertiesRequest::instructionsFor(const Dictionary& propertiesForPaths) -> std::vector<Instruction> {
  std::vector<Instruction> instructions;
  for (const auto& [path, properties] : propertiesForPaths) {
    if (!properties.ifDictionary()) refuseRequest(concat("The properties of '", path, "' are no dictionary"));
    instructions.push_back({path, QVUtilities::_xmlNodeFromProperties(properties.asDictionary())});
  }
  return instructions;
}

void QVSetPropertiesRequest::addEntry(Array& entries, int status, const Node& source) const {
  Dictionary entry{{kQVHttpStatusCode, status}};
  // A propstat with 403 over getetag in the namespace "DAV:" gives the status 403 and the
  // properties {"DAV:": ["getetag"]}.
  if (Dictionary names = propertyNamesIn(source); !names.empty()) entry.set(kQVProperties, std::move(names));
  entries.push_back(std::move(entry));
}

QVMkpathsRequest::QVMkpathsRequest(const QVVelloxSession& session, const std::vector<std::string>& paths)
    : QVBatchRequest(session, "QVMKPATHS", OrvaneKitDAVMakePathMethod, instructionsFor(paths)) {}

auto QVMkpathsRequest::instructionsFor(const std::vector<std::string>& paths) -> std::vector<Instruction> {
  std::vector<Instruction> instructions;
  // Without a detail, the instruction consists of just the action, the href and the success code.
  for (const std::string& path : paths) instructions.push_back({path});
  return instructions;
}

void QVMkpathsRequest::addEntry(Array& entries, int status, const Node&) const {
  Value entry = Dictionary{{kQVHttpStatusCode, status}};
  // An entry holds nothing but the status, so comparing whole entries drops repeats: 403, 403 and
  // 409 leave two entries.
  if (std::ranges::count(entries, entry) == 0) entries.push_back(std::move(entry));
}

}  // namespace orvane
