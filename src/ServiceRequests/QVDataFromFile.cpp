#include "src/ServiceRequests/QVDataFromFile.h"

#include <OrvaneKit/platform/Date.h>

#include "platform/Files.h"
#include "platform/System.h"
#include "platform/Text.h"

namespace orvane {

std::shared_ptr<QVDataFromFile> QVDataFromFile::dataWithLocalFile(std::string localPath) {
  std::shared_ptr<QVDataFromFile> data(new QVDataFromFile(std::move(localPath)));
  data->reinitialize();
  return data;
}

QVDataFromFile::~QVDataFromFile() { removeTree(_localPath); }

std::string_view QVDataFromFile::bytes() const {
  return _mappings.with([](const std::vector<Data>& mappings) { return mappings.back().view(); });
}

void QVDataFromFile::reinitialize() { _setEmbeddedData(mapFile(_localPath)); }

void QVDataFromFile::_setEmbeddedData(Data data) {
  _mappings.with([&](std::vector<Data>& mappings) { mappings.push_back(std::move(data)); });
}

const std::string& _tempFilePrefix() {
  static const auto* const prefix = new std::string(
      concat(".QV_", processIdentifier(), ':', static_cast<std::int64_t>(Date::now().secondsSince1970()), "l:"));
  return *prefix;
}

std::string_view _baseName(std::string_view path) {
  if (path.ends_with('/')) path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == path.npos ? path : path.substr(slash + 1);
}

}  // namespace orvane
