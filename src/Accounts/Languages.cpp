#include "src/Accounts/Languages.h"

#include <OrvaneKit/Accounts/QVMemberAccount.h>

#include "platform/Preferences.h"

namespace orvane {
namespace {

constexpr std::pair<std::string_view, std::string_view> _languageCodes[] = {
    {"Albanian", "sq"},  {"Arabic", "ar"},    {"Armenian", "hy"},  {"Basque", "eu"},     {"Chinese", "zh"},
    {"Czech", "cs"},     {"Danish", "da"},    {"Dutch", "nl"},     {"English", "en"},    {"Esperanto", "eo"},
    {"Estonian", "et"},  {"Finnish", "fi"},   {"French", "fr"},    {"German", "de"},     {"Greek", "el"},
    {"Hebrew", "he"},    {"Hindi", "hi"},     {"Hungarian", "hu"}, {"Icelandic", "is"},  {"Indonesian", "id"},
    {"Irish", "ga"},     {"Italian", "it"},   {"Japanese", "ja"},  {"Korean", "ko"},     {"Lithuanian", "lt"},
    {"Norwegian", "no"}, {"Persian", "fa"},   {"Polish", "pl"},    {"Portuguese", "pt"}, {"Romanian", "ro"},
    {"Russian", "ru"},   {"Spanish", "es"},   {"Swedish", "sv"},   {"Thai", "th"},       {"Turkish", "tr"},
    {"Ukrainian", "uk"}, {"Vietnamese", "vi"}};

std::optional<std::string> languageCode(std::string entry) {
  for (const auto& [name, code] : _languageCodes) {
    if (entry == name) return std::string(code);
  }
  if (entry.size() > 2 && entry[2] == '_') entry[2] = '-';
  const bool isCode = entry.size() == 2 || (entry.size() > 2 && entry[2] == '-');
  return isCode ? std::optional(std::move(entry)) : std::nullopt;
}

}  // namespace

std::vector<std::string> FormattedLanguageList() {
  const Value preferred = preference("TarvikLanguages");
  if (!preferred.ifArray() || preferred.asArray().empty()) return {"en"};
  std::vector<std::string> codes;
  for (const Value& entry : preferred.asArray()) {
    if (auto code = entry.ifString() ? languageCode(entry.asString()) : std::nullopt) codes.push_back(std::move(*code));
  }
  return codes;
}

const std::vector<std::string>& _languages() {
  static const auto* const languages = new std::vector(FormattedLanguageList());
  return *languages;
}

}  // namespace orvane
