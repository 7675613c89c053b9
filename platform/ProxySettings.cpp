#include "platform/ProxySettings.h"

#include <algorithm>
#include <cstdlib>

#include <OrvaneKit/platform/Guarded.h>
#include <OrvaneKit/platform/NotificationCenter.h>

#include "platform/Log.h"
#include "platform/Origins.h"
#include "platform/Text.h"

namespace orvane {
namespace {

using SharedSettings = std::shared_ptr<const ProxySettings>;

std::string_view environmentText(const char* variable) {
  const char* const value = std::getenv(variable);
  return trim(value ? value : "");
}

std::optional<HTTPProxy> proxyIn(const char* variable) {
  const std::string_view text = environmentText(variable);
  if (text.empty()) return std::nullopt;
  std::optional<HTTPProxy> proxy = HTTPProxy::parse(text);
  // The text may hold a password, so it stays out of the log.
  if (!proxy) logLine("Ignoring ", variable, ", which is not the URL of a proxy.");
  return proxy;
}

SharedSettings _DAVGetProxiesFromSysConf() {
  const auto settings = std::make_shared<ProxySettings>();
  const std::string exceptions = replaceAll(environmentText("no_proxy"), " ", ",");
  for (std::string_view entry : split(exceptions, ",")) {
    if (entry == "*") return std::make_shared<ProxySettings>();
    if (entry.starts_with('.')) entry.remove_prefix(1);
    if (!entry.empty()) settings->exceptions.push_back(lowercase(entry));
  }
  settings->http = proxyIn("http_proxy");
  settings->https = proxyIn("https_proxy");
  return settings;
}

Guarded<SharedSettings>& heldSettings() {
  static auto* const settings = new Guarded<SharedSettings>;
  return *settings;
}

bool isLocal(std::string_view host) { return host == "localhost" || host == "127.0.0.1" || host.ends_with(".local."); }

bool liesInDomain(std::string_view host, std::string_view domain) {
  return host.ends_with(domain) && (host.size() == domain.size() || host[host.size() - domain.size() - 1] == '.');
}

}  // namespace

std::optional<HTTPProxy> HTTPProxy::parse(std::string_view text) {
  const auto url = URL::parse(concat(text.find("://") == text.npos ? "http://" : "", text));
  if (!url || url->host().empty()) return std::nullopt;
  return HTTPProxy{.host = std::string(url->host()),
                   .port = url->port().value_or(classicPort(url->scheme(), kHTTPPort)),
                   .user = url->user(),
                   .password = url->password(),
                   .scheme = std::string(url->scheme())};
}

SharedSettings ProxySettings::current() {
  return heldSettings().with([](SharedSettings& settings) {
    if (!settings) settings = _DAVGetProxiesFromSysConf();
    return settings;
  });
}

std::optional<HTTPProxy> proxyForURL(const URL& url) {
  const std::string host = lowercase(url.host());
  if (isLocal(host)) return std::nullopt;

  const auto settings = ProxySettings::current();
  const auto excludesHost = [&host](const std::string& domain) { return liesInDomain(host, domain); };
  if (std::ranges::any_of(settings->exceptions, excludesHost)) return std::nullopt;
  return url.scheme() == "https" ? settings->https : settings->http;
}

void reloadProxySettings() {
  heldSettings().with([](SharedSettings& settings) { settings = _DAVGetProxiesFromSysConf(); });
  NotificationCenter::defaultCenter().postNotification({.name = kProxySettingsChangedNotification});
}

}  // namespace orvane
