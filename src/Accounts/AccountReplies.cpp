#include "src/Accounts/AccountReplies.h"

#include <algorithm>
#include <utility>

#include <OrvaneKit/Accounts/QVMemberAccount.h>
#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLTree.h>
#include <OrvaneKit/Support/QVUtilities.h>

#include "async/CommonErrors.h"
#include "platform/Text.h"

namespace orvane {
namespace {

using Node = OrvaneKitDAVXMLNode;

int _booleanNumberFromString(std::string_view text) { return text.starts_with('y') || text.starts_with('1') ? 1 : 0; }

Dictionary membership(const std::string& group, Dictionary entry) {
  for (const char* key : {kQVIsGroupOwner, kQVIsGroupWritable}) {
    const Value flag = entry[key];
    if (flag.isNone()) continue;
    entry.set(key, flag.ifBool() ? int{flag.asBool()} : _booleanNumberFromString(lowercase(flag.description())));
  }
  entry.set(kQVGroupName, group);
  return entry;
}

Dictionary _parseGroupMemberships(const Value& groups) {
  Dictionary memberships;
  if (!groups.ifDictionary()) return memberships;
  for (const auto& [group, entry] : groups.asDictionary()) {
    memberships.set(group, entry.ifDictionary() ? membership(group, entry.asDictionary()) : entry);
  }
  return memberships;
}

void readPropertyListReply(QVTransaction& query, const Data& body) {
  const Value reply = QVUtilities::_deserializeDictionaryData(body);
  const Value& status = reply["statusCode"];
  if (status == "success") {
    query._setResult(_parseGroupMemberships(reply["payload"][kQVGroupMemberships]));
  } else {
    query._setError(davError(status == "authorizationFailed" ? kDAVErrorForbidden : kDAVErrorGeneral));
  }
}

Value _parseServicesAvailable(const Node* array) {
  if (!array || array->childrenCount() == 0) return {};
  // The service leaves out the "data" element that XML-RPC puts around an array's values.
  const Node* const data = array->simpleTraverseWithPath("data");
  Array services;
  for (const Node& value : (data ? data : array)->children()) {
    if (auto name = value.textAtPath("string")) services.emplace_back(std::move(*name));
  }
  return services;
}

Value daysLeft(const std::optional<std::string>& text) {
  constexpr int kUnknown = -1;
  if (!text) return kUnknown;
  if (text->empty()) return {};
  const std::int64_t days = leadingInteger(*text).value_or(0);
  if (days == 0 && !text->starts_with('0')) return kUnknown;
  return std::max<std::int64_t>(days, 0);
}

/// The first member with a known name decides, whichever was asked for.
Value resultOf(const Node& structure, bool asksWhetherUpgradable) {
  for (const Node& member : structure.children()) {
    const auto name = member.textAtPath("name");
    if (name == kQVServicesAvailable) return _parseServicesAvailable(member.simpleTraverseWithPath("value/@array"));
    if (name == kQVDaysLeftUntilExpiration) return daysLeft(member.textAtPath("value/@int"));
    if (name == kQVUpgradeURL) {
      const auto url = member.textAtPath("value/@string");
      return asksWhetherUpgradable ? Value(url && !url->empty() ? 1 : 0) : Value(url);
    }
  }
  return {};
}

OrvaneKitTQError errorOfFault(const Node& fault) {
  if (const Node* const structure = fault.simpleTraverseWithPath("value/@struct")) {
    for (const Node& member : structure->children()) {
      if (member.textAtPath("name") != "faultCode") continue;
      const auto code = leadingInteger(member.textAtPath("value").value_or(""));
      if (code && std::in_range<int>(*code)) return {DAVXMLRPCDomain, static_cast<int>(*code)};
    }
  }
  return davError(kDAVErrorGeneral);
}

void readXMLRPCReply(QVTransaction& query, const Data& body) {
  const OrvaneKitDAVXMLTree tree(body.view());
  const Node* const root = tree.root();
  if (!root || root->name() != "methodResponse") return query._setError(davError(kDAVErrorGeneral));
  if (const Node* const fault = root->simpleTraverseWithPath("fault")) return query._setError(errorOfFault(*fault));

  const Node* const structure = root->simpleTraverseWithPath("params/@param/@value/@struct");
  if (!structure) return;
  const bool asksWhetherUpgradable = query._notes() == IS_UPGRADE_URL_AVAILABLE;
  const Value result = resultOf(*structure, asksWhetherUpgradable);
  query._setResult(result.isNone() && asksWhetherUpgradable ? Value(0) : result);
}

}  // namespace

void _accountInfoPostHandler(QVTransaction& query) {
  if (query._error()) return;
  const Data body = query.resultData().value_or(Data());
  if (query._notes() == IS_PLIST_QUERY) {
    readPropertyListReply(query, body);
  } else {
    readXMLRPCReply(query, body);
  }
}

}  // namespace orvane
