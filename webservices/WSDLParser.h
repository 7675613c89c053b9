#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Data.h>

#include "webservices/Namespaces.h"
#include "webservices/WSDLTreeBuilder.h"

namespace orvane {

struct WSDLItem;
using WSDLItems = std::map<std::string, std::unique_ptr<WSDLItem>, std::less<>>;

/// What was read from one element. Its attributes stay in the tree.
struct WSDLItem {
  const XMLNode* element = nullptr;
  NamespaceTable namespaces;
  std::optional<std::string> documentation;
  QV_AutoArray extensions;  ///< The child elements that no reader knows.

  /// A message's parts, a service's ports, the operations of a port type or a binding, or an operation's actions.
  WSDLItems members;
  std::vector<std::string> partOrder;

  bool isEmpty() const { return !documentation && extensions.isEmpty() && members.empty(); }
};

/// The messages, port types, bindings or services of a description.
struct WSDLSection {
  std::vector<XMLTree> trees;
  WSDLItems items;
};

struct WSDLContents {
  XMLTree definition;
  std::optional<std::string> name;
  std::optional<std::string> targetNamespace;
  std::optional<std::string> documentation;
  WSDLItem types;  ///< Without an element when there are none.
  std::vector<XMLTree> schemas;
  WSDLSection messages;
  WSDLSection portTypes;
  WSDLSection bindings;
  WSDLSection services;
};

/// Reads one WSDL 1.1 description.
class QV_WSDLParser {
 public:
  /// Each answers what went wrong, and keeps that as `error`. A document that is no description reads as an empty one.
  ErrorText parse(const Data& bytes, WSDLFetcher fetch = makeWSDLFetcher());
  ErrorText parse(const URL& url, WSDLFetcher fetch = makeWSDLFetcher());
  ErrorText parse(WSDLTreeBuilder* builder);
  ErrorText parse(const XMLNode& document);

  const WSDLContents& contents() const { return _contents; }
  const ErrorText& error() const { return _error; }

 private:
  struct AttributeSlot {
    std::string_view name;
    std::optional<std::string>& value;
  };

  /// The parts of the message that is being read.
  struct QV_PerMessagePart {
    WSDLItems& parts;
    std::vector<std::string>& order;
  };

  /// An element and the namespaces in force at it.
  struct Source {
    const XMLNode& element;
    const NamespaceTable& table;
  };

  /// Reads the WSDL elements called `name` by calling `process` with `arguments` and the element.
  template <typename Process, typename... Arguments>
  static ElementReader readerOf(std::string_view name, Process process, Arguments... arguments);
  static ElementReader documentationOf(WSDLItem& item);

  /// Adds an item to `items`, in place of any earlier one with that name, for its reader to fill.
  static WSDLItem& addItem(WSDLItems& items, std::string_view name, Source source);
  static ErrorText readChildren(WSDLItem& item, std::initializer_list<ElementReader> readers);
  static ErrorText readOperation(WSDLItem& operation, ErrorText (*processAction)(WSDLItems*, std::string_view, Source),
                                 ErrorText (*processFault)(WSDLItems*, Source));
  static void interrogateAttributes(const XMLNode& element, std::initializer_list<AttributeSlot> slots);

  ErrorText setError(ErrorText error) { return _error = std::move(error); }

  ErrorText doProcessDefinition(Source source);
  ErrorText doProcessTypes(Source source);
  ErrorText doProcessMessage(Source source);
  ErrorText doProcessPortType(Source source);
  ErrorText doProcessBinding(Source source);
  ErrorText doProcessService(Source source);

  static ErrorText doProcessDocumentation(std::optional<std::string>* documentation, Source source);
  static ErrorText doProcessImport(Source source);
  static ErrorText doProcessMessage_Part(QV_PerMessagePart message, Source source);
  static ErrorText doProcessPortType_Operation(WSDLItems* operations, Source source);
  static ErrorText doProcessPortType_Operation_Action(WSDLItems* actions, std::string_view key, Source source);
  static ErrorText doProcessPortType_Operation_Action_Fault(WSDLItems* actions, Source source);
  static ErrorText doProcessBinding_Operation(WSDLItems* operations, Source source);
  static ErrorText doProcessBinding_Operation_Action(WSDLItems* actions, std::string_view key, Source source);
  static ErrorText doProcessBinding_Operation_Action_Fault(WSDLItems* actions, Source source);
  static ErrorText doProcessService_Port(WSDLItems* ports, Source source);

  WSDLContents _contents;
  ErrorText _error;
};

class QV_OpaqueQV_WSDescriptionRef final : public QV_WSDLParser {};

}  // namespace orvane
