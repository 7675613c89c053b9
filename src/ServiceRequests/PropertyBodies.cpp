/*
 * Builds the XML bodies of property updates and index requests, as joined strings for the request
 * classes and as a node tree for `QVUtilities`. All three builders pass each property they write
 * through `checkedText`, so its name and text are judged before they reach the markup. A refusal
 * throws, so no half-built body comes back. `propPatchBody` and the tree builder also read the
 * text `kQVRemoveProp` as an order to remove the property. No state is kept between calls.
 */
#include "src/ServiceRequests/PropertyBodies.h"

#include <OrvaneKit/DAVRequest/MultiStatusRequests.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>
#include <OrvaneKit/ServiceRequests/SearchKeys.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "platform/Text.h"
#include "src/DAVRequest/XMLText.h"
#include "src/ServiceRequests/RequestMaking.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

// The root's start tag is left open, so that each builder can add its own namespace declarations
// and then close it.
constexpr std::string_view kUpdateStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<a:propertyupdate xmlns:a=\"DAV:\"";
constexpr std::string_view kUpdateEnd = "</a:propertyupdate>";

[[noreturn]] void refuseName(std::string_view name) {
  refuseRequest(concat("The property name '", name, "' is not an XML name"));
}

/// Whether `tag`, a name and perhaps attributes, makes one empty element.
bool makesElement(std::string_view tag) {
  // The parser decides what a name is: the tag is tried as a whole document. "1a" fails, because
  // an XML name cannot start with a digit. Comparing the root's name as well refuses text that
  // parses but makes an element of another name.
  const OrvaneKitDAVXMLTree tree(concat('<', tag, "/>"));
  return tree.root() && tree.root()->name() == withoutAttributeText(tag);
}

// The result may be a view of the argument, so the caller must keep that text alive while it is
// used.
std::string_view namespaceOrDAV(std::string_view nameSpace) {
  return nameSpace.empty() ? OrvaneKitDAVWebDAVNameSpace : nameSpace;
}

/// The plain text of a property that is to be written.
std::string checkedText(std::string_view name, const Value& value) {
  // The name is checked before the value, so an entry that is wrong in both is refused for its
  // name.
  requirePropertyName(name);
  std::string text = value.ifDate() ? value.asDate().httpText() : value.description();
  if (!fitsXML(text)) refuseRequest(concat("The property '", name, "' holds text that XML cannot carry"));
  return text;
}

/// A parser would read a bare carriage return as a line feed.
std::string element(char prefix, std::string_view name, std::string_view text) {
  // Carriage returns are replaced after the escaping; the other way round, the ampersand of the
  // new reference would itself be escaped and arrive as text.
  const std::string escaped = replaceAll(QVUtilities::_escapeXMLString(text), "\r", "&#13;");
  return concat('<', prefix, ':', name, '>', escaped, "</", prefix, ':', name, '>');
}

std::string optionText(const Value& option) { return option.isNone() ? "" : xmlAttributeText(option.description()); }

/// Empty when the options name no part.
std::string addElement(const Dictionary& options) {
  // The part alone decides whether anything is written. A missing scope merely gives an empty
  // attribute here, so `indexAction` tests the scope before it calls.
  const std::string part = optionText(options[kQVIndexParts]);
  if (part.empty()) return {};
  return concat("<b:add scope=\"", optionText(options[kQVSearchScopes]), "\" part=\"", part, "\"/>");
}

// There are three outcomes: no context removes the resource from the index, a context with a part
// adds it, and a context without a part writes no index instruction at all.
std::string indexInstruction(const std::optional<Dictionary>& context) {
  const std::string action = context ? addElement(*context) : "<b:remove/>";
  return action.empty() ? action : concat("<b:index>", action, "</b:index>\n");
}

/// What the index is to do with one resource; empty for nothing.
std::string indexAction(const Value& entry) {
  if (entry.isNull()) return "<b:remove/>";
  const Value& options = entry[kQVIndexOptions];
  // When the scope or the part is missing, the function returns before the entry's properties are
  // read, so these are neither written nor checked.
  std::string action = options[kQVSearchScopes].isNone() ? "" : addElement(options.asDictionary());
  if (action.empty()) return action;

  action += "\n<a:set>\n<a:prop>";
  if (const Dictionary* properties = entry[kQVIndexProps].ifDictionary()) {
    for (const auto& [name, value] : *properties) {
      // These three names get the prefix that `indexBody` binds to `kQVSearchInheritNamespace`;
      // other names go into `kQVSearchNamespace`. The prefixes here and the declarations there
      // must change together.
      const bool isInherited = name == kQVTitle || name == kQVChannelIdentifier || name == kQVChannelTitle;
      append(action, '\n', element(isInherited ? 'c' : 'b', name, checkedText(name, value)));
    }
  }
  return action + "\n</a:prop>\n</a:set>";
}

}  // namespace

// `makesElement` lets attributes pass, so the first test is what refuses a name followed by one.
void requirePropertyName(std::string_view name) {
  if (name != withoutAttributeText(name) || !makesElement(name)) refuseName(name);
}

// Takes a bare name or a dictionary that holds it under `kPropFindPropertyTagName`. An entry
// without a string there, or with an empty one, passes unchecked.
void requireSoughtProperty(const Value& property) {
  const std::string* name = (property.ifDictionary() ? property[kPropFindPropertyTagName] : property).ifString();
  if (!name || name->empty()) return;
  // When the name splits into namespace and tag, only the tag is tried, since a namespace URI with
  // its slashes could not stand in an element name.
  const auto split = OrvaneKitDAVXMLNSBag::_smartTagForTag(*name);
  if (!makesElement(split ? split->tag : *name)) refuseName(*name);
}

std::string propPatchBody(const Dictionary& properties, std::string_view nameSpace,
                          const std::optional<Dictionary>& context) {
  // Settings and removals are gathered apart because a server carries out a PROPPATCH in document
  // order. With "a" to be removed and "b" to be set, the body sets "b" first and then removes "a",
  // whatever order the dictionary has.
  std::string settings;
  std::string removals;
  for (const auto& [name, value] : properties) {
    const std::string text = checkedText(name, value);
    if (text == kQVRemoveProp) {
      append(removals, "<a:remove><a:prop><b:", name, "/></a:prop></a:remove>\n");
    } else {
      append(settings, "<a:set><a:prop>", element('b', name, text), "</a:prop></a:set>\n");
    }
  }
  // The context counts only in the search namespace; its instruction then comes ahead of the
  // settings and removals.
  return concat(kUpdateStart, " xmlns:b=\"", xmlAttributeText(namespaceOrDAV(nameSpace)), "\">\n",
                nameSpace == kQVSearchNamespace ? indexInstruction(context) : "", settings, removals, kUpdateEnd);
}

std::string indexBody(const Dictionary& entries) {
  // Keys are joined straight onto the host, so each needs its leading slash.
  const std::string origin = "http://" + storageHost();
  std::string body =
      concat(kUpdateStart, " xmlns:b=\"", kQVSearchNamespace, "\" xmlns:c=\"", kQVSearchInheritNamespace, "\">");
  for (const auto& [path, entry] : entries) {
    const std::string action = indexAction(entry);
    if (action.empty()) continue;
    append(body, "\n<b:index>\n<a:href>", xmlElementText(origin + path), "</a:href>\n", action, "\n</b:index>\n");
  }
  body += kUpdateEnd;
  return body;
}

Node QVUtilities::_xmlNodeFromProperties(const Dictionary& properties) {
  Node update(OrvaneKitDAVXMLPropertyUpdateNodeName);
  for (const auto& [givenNamespace, values] : properties) {
    // The outer keys are namespaces and the inner ones local names; an empty outer key means
    // "DAV:".
    const std::string nameSpace(namespaceOrDAV(givenNamespace));
    for (const auto& [name, value] : values.asDictionary()) {
      std::string text = checkedText(name, value);
      const bool removes = text == kQVRemoveProp;
      // Each `addChild` answers the child it has added, so `property` refers to the innermost node
      // inside `update`, not to a copy. Each property gets a set or remove element of its own, in
      // the dictionary's order.
      Node& property = update.addChild(Node(removes ? OrvaneKitDAVXMLRemoveNodeName : OrvaneKitDAVXMLSetNodeName))
                           .addChild(Node(OrvaneKitDAVXMLPropNodeName))
                           .addChild(Node(nameSpace + name));
      property.setNamespace(nameSpace);
      if (!removes) property.addChild(Node::textNode(std::move(text)));
    }
  }
  return update;
}

Data QVUtilities::formattedDataFromProperties(const Dictionary& properties) {
  return Data("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + _xmlNodeFromProperties(properties).description());
}

}  // namespace orvane
