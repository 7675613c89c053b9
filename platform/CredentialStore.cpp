#include "platform/CredentialStore.h"

#if ORVANEKIT_HAS_SECRET_SERVICE

#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/Text.h"

namespace orvane {
namespace {

/// Whether there is a bus in one of the two places where GLib looks before it would launch one of its own.
bool hasSessionBus() {
  if (const char* const address = secure_getenv("DBUS_SESSION_BUS_ADDRESS")) {
    return std::string_view(address).find("autolaunch:") == std::string_view::npos;
  }
  struct stat bus = {};
  return stat(concat(g_get_user_runtime_dir(), "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
         bus.st_uid == geteuid();
}

/// D-Bus carries only UTF-8 without 0 bytes.
bool isBusText(const std::string& text) { return g_utf8_validate_len(text.data(), text.size(), nullptr); }

}  // namespace

std::optional<std::string> storedPassword(const std::string& service, const std::string& account) {
  // libsecret's set-up on first use does not bear several threads at once.
  static auto* const mutex = new std::mutex;
  const std::lock_guard lock(*mutex);
  if (!hasSessionBus() || !isBusText(service) || !isBusText(account)) return std::nullopt;

  // The attributes alone find the item, whichever program stored it.
  static constexpr SecretSchema kSchema = {
      "org.freedesktop.Secret.Generic",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  const std::unique_ptr<gchar, decltype(&secret_password_free)> password(
      secret_password_lookup_sync(&kSchema, nullptr, nullptr, "service", service.c_str(), "account", account.c_str(),
                                  nullptr),
      secret_password_free);
  return password ? std::optional<std::string>(password.get()) : std::nullopt;
}

}  // namespace orvane

#else

std::optional<std::string> orvane::storedPassword(const std::string&, const std::string&) { return std::nullopt; }

#endif
