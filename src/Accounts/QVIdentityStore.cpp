#include <algorithm>

#include <OrvaneKit/Accounts/QVIdentityStore.h>
#include <OrvaneKit/Support/StringAdditions.h>

#include "platform/Origins.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "src/Support/ValueText.h"

namespace orvane {
namespace {

constexpr int kApplicationIDLength = 4;

/// "12.3.4" for the version number 0x1234.
std::string systemVersionText() {
  const std::string digits = zeroPadded(hexText(systemVersionNumber().value_or(0)), 4);
  return concat(digits[0], digits[1], '.', digits[2], '.', digits[3]);
}

}  // namespace

std::shared_ptr<QVIdentityStore> QVIdentityStore::create(std::string name, std::optional<std::string> password,
                                                         std::string owner, std::string applicationID) {
  if (!canBeMade(name, applicationID)) return nullptr;
  return std::shared_ptr<QVIdentityStore>(
      new QVIdentityStore(std::move(name), std::move(password), std::move(owner), std::move(applicationID)));
}

QVIdentityStore::QVIdentityStore(std::string name, std::optional<std::string> password, std::string owner,
                                 std::string applicationID) {
  _setName(std::move(name));
  _setPassword(std::move(password));
  _setOwner(std::move(owner));
  _setApplicationID(std::move(applicationID));
}

bool QVIdentityStore::canBeMade(std::string_view name, std::string_view applicationID) {
  const auto beginsCharacter = [](unsigned char byte) { return (byte & 0xC0) != 0x80; };
  return !name.empty() &&
         std::count_if(applicationID.begin(), applicationID.end(), beginsCharacter) == kApplicationIDLength;
}

std::optional<std::string> QVIdentityStore::password() const { return textOf(valueFor(kQVPasswordKey)); }

std::string QVIdentityStore::managedName() const {
  std::string managed = textFor(kQVManagedNameKey);
  return managed.empty() ? name() : managed;
}

std::string QVIdentityStore::_userAgent() const {
  if (std::string own = _fields->userAgent.get(); !own.empty()) return own;
  std::string agent = concat(kQVDefaultUserAgent, " (", systemVersionText());
  if (const std::string identifier = applicationID(); !identifier.empty()) append(agent, "; ", identifier);
  agent += ')';
  if (const std::string name = applicationName(); !name.empty()) append(agent, ' ', OrvaneKitstringByURLQuoting(name));
  return agent;
}

void QVIdentityStore::_setDiskHost(std::string_view host, int port, std::string_view scheme) {
  const auto url = URL::parse(concat(scheme, "://", hostInURL(host), ':', port));
  if (url && !url->host().empty() && url->port() == port) set(kQVDiskURLKey, url);
}

std::optional<URL> QVIdentityStore::_diskURL() const {
  const Value url = valueFor(kQVDiskURLKey);
  return url.isNone() ? std::nullopt : std::optional(url.asURL());
}

Value QVIdentityStore::valueFor(const char* key) const {
  return _fields->credentialInfo.with([key](const Dictionary& info) { return info[key]; });
}

std::string QVIdentityStore::textFor(const char* key) const { return textOf(valueFor(key)).value_or(""); }

void QVIdentityStore::set(const char* key, Value value) {
  _fields->credentialInfo.with([&](Dictionary& info) { info.set(key, std::move(value)); });
}

void QVIdentityStore::setText(const char* key, std::string text) {
  set(key, text.empty() ? Value() : Value(std::move(text)));
}

}  // namespace orvane
