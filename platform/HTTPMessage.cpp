#include <algorithm>

#include <OrvaneKit/platform/HTTPMessage.h>

#include "platform/HTTPSyntax.h"
#include "platform/Origins.h"
#include "platform/Text.h"

namespace orvane {
namespace {

auto isNamed(std::string_view name) {
  return [name](const HTTPHeaders::Field& field) { return equalsIgnoringCase(field.first, name); };
}

}  // namespace

HTTPHeaders::HTTPHeaders(std::initializer_list<Field> fields) {
  for (const auto& [name, value] : fields) add(name, value);
}

const std::string* HTTPHeaders::find(std::string_view name) const {
  const auto field = std::ranges::find_if(_fields, isNamed(name));
  return field == _fields.end() ? nullptr : &field->second;
}

std::optional<std::string> HTTPHeaders::get(std::string_view name) const {
  const std::string* value = find(name);
  return value ? std::optional(*value) : std::nullopt;
}

void HTTPHeaders::set(std::string_view name, std::string_view value) {
  if (const auto field = std::ranges::find_if(_fields, isNamed(name)); field != _fields.end()) {
    field->second = value;
  } else {
    _fields.emplace_back(name, value);
  }
}

void HTTPHeaders::add(std::string_view name, std::string_view value) {
  if (const auto field = std::ranges::find_if(_fields, isNamed(name)); field != _fields.end()) {
    field->second += concat(", ", value);
  } else {
    _fields.emplace_back(name, value);
  }
}

void HTTPHeaders::remove(std::string_view name) {
  if (const auto field = std::ranges::find_if(_fields, isNamed(name)); field != _fields.end()) _fields.erase(field);
}

bool HTTPHeaders::areWellFormed() const {
  const auto endsLine = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
  return std::ranges::all_of(_fields, [&](const Field& field) {
    return isHTTPToken(field.first) && std::ranges::none_of(field.second, endsLine);
  });
}

HTTPHeaders HTTPHeaders::masked() const {
  HTTPHeaders copy = *this;
  for (const char* name : {"Authorization", "Proxy-Authorization", "Cookie", "Set-Cookie"}) {
    if (contains(name)) copy.set(name, kMaskedSecret);
  }
  return copy;
}

Dictionary HTTPHeaders::dictionary() const {
  Dictionary fields;
  for (const auto& [name, value] : _fields) fields.set(name, value);
  return fields;
}

bool HTTPRequestMessage::isWellFormed() const {
  return isHTTP(url) && !url.host().empty() && isHTTPToken(method) && headers.areWellFormed();
}

}  // namespace orvane
