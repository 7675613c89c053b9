#include <system_error>

#include <OrvaneKit/Support/QVUtilities.h>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/UUID.h"
#include "src/Support/PrincipalIDs.h"

namespace orvane {

std::string QVUtilities::_createGuid() { return makeUUID(); }

std::optional<Dictionary> QVUtilities::principalPropertiesFromPrincipalID(std::string_view principalID) {
  const bool isGroup = principalID.starts_with(GROUP_PRINCIPAL_PREFIX);
  if (!isGroup && !principalID.starts_with(INDIVIDUAL_PRINCIPAL_PREFIX)) return std::nullopt;
  const std::string_view rest =
      principalID.substr((isGroup ? GROUP_PRINCIPAL_PREFIX : INDIVIDUAL_PRINCIPAL_PREFIX).size());

  const auto properties = [](const char* type, std::string_view name, std::string_view owner) {
    return Dictionary{{kQVPrincipalType, type}, {kQVPrincipalName, name}, {kQVPrincipalOwner, owner}};
  };
  if (const std::size_t at = rest.rfind('@'); at != rest.npos) {
    return properties(isGroup ? kQVGroup : kQVSecondaryUser, rest.substr(0, at), rest.substr(at + 1));
  }
  if (isGroup) return std::nullopt;
  return properties(kQVMemberAccount, rest, rest);
}

Value QVUtilities::_deserializeDictionaryData(const Data& data) {
  std::string error;
  Value list = readPropertyList(data.view(), &error);
  if (list.isNone()) logLine(error);
  return list;
}

bool QVUtilities::_createdDirectoryAtPath(const std::string& path) {
  try {
    if (!fileExists(path)) createFolders(path);
  } catch (const std::system_error&) {
    return false;
  }
  return fileExists(path);
}

std::string _ensureLeadingSlash(std::string_view path) { return concat(path.starts_with('/') ? "" : "/", path); }

}  // namespace orvane
