// The functions of MultiStatusRequests.h that make a PROPFIND or a PROPPATCH.
#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>
#include <OrvaneKit/platform/Exception.h>

#include "platform/Text.h"
#include "src/DAVRequest/RequestPieces.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

constexpr std::string_view kXMLDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

void appendPropertyLine(std::string& lines, OrvaneKitDAVXMLNSBag& bag, const Value& property) {
  const std::string* name = (property.ifDictionary() ? property[kPropFindPropertyTagName] : property).ifString();
  if (!name) return;

  std::optional<std::string> tag = bag.tagForNSTag(*name);
  if (!tag) tag = bag.tagForNSTag(OrvaneKitDAVWebDAVNameSpace + *name);
  if (!tag) return;

  append(lines, "  <", *tag);
  if (const Array* attributes = property[kPropFindPropertyTagAttributes].ifArray()) {
    for (const Value& attribute : *attributes) append(lines, ' ', attribute.description());
  }
  lines += "/>\n";
}

std::string propFindBody(const std::optional<Array>& properties) {
  if (!properties) return concat(kXMLDeclaration, "<a:propfind xmlns:a=\"DAV:\"><a:allprop/></a:propfind>");

  OrvaneKitDAVXMLNSBag bag;
  const std::string propFind = bag.tagForNSTag(OrvaneKitDAVXMLPropFindNodeName).value();
  const std::string prop = bag.tagForNSTag(OrvaneKitDAVXMLPropNodeName).value();
  std::string lines;
  for (const Value& property : *properties) appendPropertyLine(lines, bag, property);
  return concat(kXMLDeclaration, '<', propFind, ' ', bag.allXMLNSAttributes(), ">\n <", prop, ">\n", lines, " </", prop,
                ">\n</", propFind, '>');
}

/// A name that cannot be written would drop out of the body, and the update would seem to have succeeded.
Node propertyNamed(const std::string& name) {
  if (!OrvaneKitDAVXMLNSBag::namespaceForTag(name)) {
    throw InvalidArgumentException(concat("The property '", name, "' has no namespace"));
  }
  return Node(name);
}

Node propertyUpdate(const Dictionary& patch, const std::vector<std::string>& deletions) {
  Node update(OrvaneKitDAVXMLPropertyUpdateNodeName);
  const auto addInstruction = [&](const char* name) -> Node& {
    return update.addChild(Node(name)).addChild(Node(OrvaneKitDAVXMLPropNodeName));
  };

  if (!patch.empty()) {
    Node& settings = addInstruction(OrvaneKitDAVXMLSetNodeName);
    for (const auto& [name, value] : patch) {
      Node& property = settings.addChild(propertyNamed(name));
      for (const Value& child : value.ifArray() ? value.asArray() : Array{value}) property.addChild(child);
    }
  }
  if (!deletions.empty()) {
    Node& removals = addInstruction(OrvaneKitDAVXMLRemoveNodeName);
    for (const std::string& name : deletions) removals.addChild(propertyNamed(name));
  }
  return update;
}

}  // namespace

void _initForPropFindWithDepth(OrvaneKitDAVRequest& request, std::string depth, const std::optional<Array>& properties,
                               DAVResponseClass makeResponse) {
  _initReaderWithClass(request, makeResponse);
  request.setHeader(OrvaneKitDAVDepthHeader, std::move(depth));
  setXMLBody(request, propFindBody(properties));
}

std::shared_ptr<OrvaneKitDAVRequest> propFindRequestWithSession(std::shared_ptr<OrvaneKitDAVSession> session,
                                                                std::string depth, std::string_view path,
                                                                const std::optional<Array>& properties) {
  auto request = OrvaneKitDAVRequest::requestWithSession(std::move(session), OrvaneKitDAVPropFindMethod, path);
  if (request) _initForPropFindWithDepth(*request, std::move(depth), properties);
  return request;
}

std::shared_ptr<OrvaneKitDAVRequest> propFindRequestWithURL(const URL& url, std::string depth,
                                                            const std::optional<Array>& properties) {
  auto request = OrvaneKitDAVRequest::requestWithURL(url, OrvaneKitDAVPropFindMethod);
  if (request) _initForPropFindWithDepth(*request, std::move(depth), properties);
  return request;
}

void _initForPropPatchWithPatchDict(OrvaneKitDAVRequest& request, const Dictionary& patch,
                                    const std::vector<std::string>& deletions) {
  _initReaderWithClass(request, responseClass<OrvaneKitDAVPropFindResponse>);
  setXMLBody(request, propertyUpdate(patch, deletions).dataUsingEncoding(Encoding::utf8));
}

std::shared_ptr<OrvaneKitDAVRequest> propPatchRequestWithSession(std::shared_ptr<OrvaneKitDAVSession> session,
                                                                 std::string_view path, const Dictionary& patch,
                                                                 const std::vector<std::string>& deletions) {
  auto request = OrvaneKitDAVRequest::requestWithSession(std::move(session), OrvaneKitDAVPropPatchMethod, path);
  if (request) _initForPropPatchWithPatchDict(*request, patch, deletions);
  return request;
}

std::shared_ptr<OrvaneKitDAVRequest> propPatchRequestWithURL(const URL& url, const Dictionary& patch,
                                                             const std::vector<std::string>& deletions) {
  auto request = OrvaneKitDAVRequest::requestWithURL(url, OrvaneKitDAVPropPatchMethod);
  if (request) _initForPropPatchWithPatchDict(*request, patch, deletions);
  return request;
}

}  // namespace orvane
