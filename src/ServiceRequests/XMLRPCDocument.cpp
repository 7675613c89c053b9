/*
 * Turns an ordered list of parameters into the XML of a call: the values go into a dictionary for
 * the writer, the names into a separate list that keeps their order. Before the writer runs, a
 * search through nested arrays and dictionaries looks for a key it would pass over, and one such
 * key ends the call with a log line and no document.
 */
#include "src/ServiceRequests/XMLRPCDocument.h"

#include <OrvaneKit/webservices/QVXMLRPCHelper.h>

#include "platform/Log.h"

namespace orvane {

namespace {

/// The first key, at any depth, whose member the writer would pass over although the key is no directive to it.
std::optional<std::string> keyThatWouldBeLost(const Dictionary& parameters) {
  std::vector<const Value*> pending;
  for (const auto& [name, value] : parameters) pending.push_back(&value);
  while (!pending.empty()) {
    const Value& value = *pending.back();
    pending.pop_back();
    if (const Array* const elements = value.ifArray()) {
      for (const Value& element : *elements) pending.push_back(&element);
    } else if (const Dictionary* const members = value.ifDictionary()) {
      for (const auto& [key, member] : *members) {
        // The order directive is skipped with its member, so nothing beneath it is searched.
        if (key == QV_kWSRecordParameterOrder) continue;
        if (key.empty() || key.starts_with('/')) return key;
        pending.push_back(&member);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Data> xmlRPCDocument(std::string_view method, const XMLRPCParameters& parameters) {
  Dictionary values;
  ParameterOrder order;
  for (const auto& [name, value] : parameters) {
    // The names link the two containers, so no two parameters may share one.
    values.set(name, value);
    order.push_back(name);
  }
  if (const auto key = keyThatWouldBeLost(values)) {
    logLine("The call ", method, " cannot carry the key '", *key, "', which is empty or starts with a slash");
    return std::nullopt;
  }
  std::optional<Data> document = QVXMLRPCHelper::createXMLFrom(values, order, method);
  if (!document) logLine("The call ", method, " holds a value that XML cannot carry");
  return document;
}

}  // namespace orvane
