#include "webservices/HTTPMessages.h"

#include <algorithm>

#include <OrvaneKit/webservices/Constants.h>

#include "platform/HTTPStatus.h"
#include "platform/Origins.h"

namespace orvane {
namespace {

constexpr char kContentType[] = "Content-Type";
constexpr char kHost[] = "Host";

/// RFC 9110, 15.4. All but "See Other" have the call itself sent again.
constexpr int kRedirects[] = {kStatusMovedPermanently, kStatusFound, kStatusSeeOther, kStatusTemporaryRedirect,
                              kStatusPermanentRedirect};

bool haveSameOrigin(const URL& a, const URL& b) {
  return a.scheme() == b.scheme() && equalsIgnoringCase(a.host(), b.host()) && portOf(a) == portOf(b);
}

HTTPRequestMessage blankRequest(const QV_WSSerializerBase& properties, const URL& endpoint) {
  if (const auto prepared = properties.getProperty(QV_kWSHTTPMessage).ifObject<HTTPRequestMessage>()) return *prepared;
  const auto textOr = [&](const char* key, const char* fallback) {
    const Value value = properties.getProperty(key);
    return value.isNone() ? fallback : value.description();
  };
  return {.method = textOr(QV_kWSPostingMethod, "POST"),
          .url = endpoint,
          .version = textOr(QV_kWSHTTPVersion, kHTTPVersion1_1)};
}

}  // namespace

const std::string& getUserAgentString() {
  static const auto* const kUserAgent = new std::string("Tessaly; Linework.framework (1.0.0)");
  return *kUserAgent;
}

std::optional<HTTPRequestMessage> makeRequestMessage(const QV_WSSerializerBase& properties, const URL& endpoint,
                                                     Data document, const std::optional<std::string>& contentType) {
  HTTPRequestMessage request = blankRequest(properties, endpoint);
  request.body = std::move(document);
  const HTTPHeaders defaults{{"User-Agent", getUserAgentString()},
                             {kHost, hostInURL(endpoint.host())},
                             {kContentType, contentType.value_or("text/xml")}};
  for (const auto& [name, value] : defaults) {
    if (!request.headers.contains(name)) request.headers.set(name, value);
  }
  for (const auto& [name, value] : QV_DictIterator(properties.getProperty(QV_kWSHTTPExtraHeaders))) {
    request.headers.set(name, value.description());
  }

  if (!request.isWellFormed()) return std::nullopt;
  return request;
}

std::optional<HTTPRequestMessage> redirectedRequest(HTTPRequestMessage request, const HTTPResponseMessage& response) {
  const std::string* location = response.headers.find("Location");
  if (!location || std::ranges::count(kRedirects, response.statusCode) == 0) return std::nullopt;
  const std::optional<URL> target = request.url.resolve(*location);
  if (!target) return std::nullopt;

  if (!haveSameOrigin(request.url, *target)) {
    request.headers.remove("Authorization");
    request.headers.remove("Cookie");
    request.headers.set(kHost, hostInURL(target->host()));
  }
  if (response.statusCode == kStatusSeeOther) {
    request.method = "GET";
    request.body = Data();
    request.headers.remove(kContentType);
  }
  request.url = *target;
  if (!request.isWellFormed()) return std::nullopt;
  return request;
}

ContentFlags QV_checkForXMLContent(const HTTPResponseMessage& response) {
  const std::string* type = response.headers.find(kContentType);
  if (!type) return {.isText = true};
  return {.isXML = lowercase(*type).find("/xml") != type->npos, .isText = type->starts_with("text/")};
}

Encoding QV_getResponseCharset(const HTTPResponseMessage& response) {
  constexpr std::string_view kParameter = "charset=";
  const std::string type = lowercase(response.headers.get(kContentType).value_or(""));
  const std::size_t parameter = type.find(kParameter);
  if (parameter == type.npos) return Encoding::utf8;

  const std::string_view rest = std::string_view(type).substr(parameter + kParameter.size());
  const std::string_view name = trim(rest.substr(0, rest.find(';')), "\"' \t");
  if (name.empty()) return Encoding::utf8;
  const Encoding encoding = encodingNamed(name);
  return encoding == Encoding::invalid ? Encoding::ascii : encoding;
}

}  // namespace orvane
