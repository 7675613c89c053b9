// The session's calls for the PINs by which a member publishes to a resource by mail.
#include <OrvaneKit/Accounts/QVConfig.h>
#include <OrvaneKit/webservices/Constants.h>

#include "src/Session/SessionPaths.h"
#include "src/Session/XMLRPCCall.h"

namespace orvane {
namespace {

/// None unless `member` is a struct with both texts. The service may give a PIN as a number.
Value pinRecord(const Value& member) {
  const Value& pin = member["pin"];
  const Value& address = member["email"];
  if (!(pin.ifString() || pin.ifInteger()) || !address.ifString()) return {};
  return Dictionary{{kQVMobilePublishPin, pin.description()}, {kQVMobilePublishAddress, address}};
}

void _newPinPostHandler(QVTransaction& transaction) {
  if (const auto reply = faultlessReply(transaction)) {
    setRequiredResult(transaction, pinRecord((*reply)[QV_kWSMethodInvocationResult]));
  }
}

/// 0 or 1; none for any other answer, which says nothing of the PIN.
Value activeFlag(const Value& answer) {
  if (const bool* const flag = answer.ifBool()) return int{*flag};
  const std::int64_t* const number = answer.ifInteger();
  return number && (*number == 0 || *number == 1) ? answer : Value();
}

void _isActivePinPostHandler(QVTransaction& transaction) {
  if (const auto reply = faultlessReply(transaction)) {
    setRequiredResult(transaction, activeFlag((*reply)[QV_kWSMethodInvocationResult]));
  }
}

/// The notes lead from the paths that were sent back to the caller's. Only a struct answers for the paths.
void _lookupPinsPostHandler(QVTransaction& transaction) {
  const auto reply = faultlessReply(transaction);
  if (!reply) return;
  const Dictionary* const members = (*reply)[QV_kWSMethodInvocationResult].ifDictionary();
  if (!members) return setRequiredResult(transaction, {});
  const Value givenPaths = transaction._notes();
  Dictionary pins;
  for (const auto& [sentPath, member] : *members) {
    const std::string* const path = givenPaths[sentPath].ifString();
    const Value record = pinRecord(member);
    if (path) pins.set(*path, record.isNone() ? Null() : record);
  }
  transaction._setResult(std::move(pins));
}

/// The service need not answer a deletion: its success rests on the status, unless a fault says otherwise.
constexpr auto _deletePinPostHandler = rejectFault;

constexpr auto _reassignPinPostHandler = requireTruth;
constexpr auto _setIsActivePinPostHandler = requireTruth;

struct PinMethod {
  std::string_view name;
  void (*replyHandler)(QVTransaction&);
  bool requiresResult;
};

constexpr PinMethod kCreate{"moblogging.createNewPIN", _newPinPostHandler, true};
constexpr PinMethod kReassign{"moblogging.migratePIN", _reassignPinPostHandler, false};
constexpr PinMethod kActivate{"moblogging.activatePIN", _setIsActivePinPostHandler, false};
constexpr PinMethod kDeactivate{"moblogging.deactivatePIN", _setIsActivePinPostHandler, false};
constexpr PinMethod kDelete{"moblogging.deletePIN", _deletePinPostHandler, false};
constexpr PinMethod kReset{"moblogging.resetExistingPIN", _newPinPostHandler, true};
constexpr PinMethod kIsActive{"moblogging.isActivePIN", _isActivePinPostHandler, true};
constexpr PinMethod kLookUp{"moblogging.lookupExistingPINs", _lookupPinsPostHandler, true};

QVTransactionRef call(QVVelloxSession& disk, const PinMethod& method, const XMLRPCParameters& parameters,
                      Value notes = {}) {
  auto document = authenticatedDocument(*disk.credentials(), method.name, parameters);
  if (!document) return nullptr;  // Before the endpoint is looked up, which may block.
  const auto url = QVConfig::sharedInstance()._mobilePublishConfigURL();
  return dispatchCall(disk, {.endpoint = XMLRPCEndpoint::configured(disk._mobilePublishConfigSession(), url),
                             .document = std::move(document),
                             .replyHandler = method.replyHandler,
                             .requiresResult = method.requiresResult,
                             .carriesSecrets = true,
                             .notes = std::move(notes)});
}

Value unlessEmpty(std::string_view text) { return text.empty() ? Value() : Value(text); }

Dictionary::value_type pinParameter(std::string_view pin) { return {"pin", unlessEmpty(pin)}; }

/// The service knows a collection by its path without the trailing "/".
Value pinPath(const QVVelloxSession& disk, std::string_view path) {
  const std::string mapped = disk._velloxPathForURI(path);
  return unlessEmpty(mapped == "/" ? mapped : _removeTrailingSlash(mapped));
}

}  // namespace

QVTransactionRef QVVelloxSession::createPinForResourceAtPath(std::string_view path,
                                                             const std::optional<Dictionary>& info) {
  return call(*this, kCreate, {{"resourcePath", pinPath(*this, path)}, {"info", info}});
}

QVTransactionRef QVVelloxSession::reassignPin(std::string_view pin, std::string_view path,
                                              const std::optional<Dictionary>& info) {
  return call(*this, kReassign, {pinParameter(pin), {"resourcePath", pinPath(*this, path)}, {"info", info}});
}

QVTransactionRef QVVelloxSession::activatePin(std::string_view pin) {
  return call(*this, kActivate, {pinParameter(pin)});
}

QVTransactionRef QVVelloxSession::deactivatePin(std::string_view pin) {
  return call(*this, kDeactivate, {pinParameter(pin)});
}

QVTransactionRef QVVelloxSession::deletePin(std::string_view pin) { return call(*this, kDelete, {pinParameter(pin)}); }

QVTransactionRef QVVelloxSession::resetPin(std::string_view pin) { return call(*this, kReset, {pinParameter(pin)}); }

QVTransactionRef QVVelloxSession::isActivePin(std::string_view pin) {
  return call(*this, kIsActive, {pinParameter(pin)});
}

QVTransactionRef QVVelloxSession::pinsForResourcesAtPaths(const Texts& paths) {
  if (paths.empty()) return nullptr;
  Array sentPaths;
  Dictionary givenPaths;
  for (const std::string& path : paths) {
    const Value sent = pinPath(*this, path);
    if (sent.isNone()) continue;
    sentPaths.push_back(sent);
    givenPaths.set(sent.asString(), path);
  }
  return call(*this, kLookUp, {{"resourcePaths", std::move(sentPaths)}}, std::move(givenPaths));
}

}  // namespace orvane
