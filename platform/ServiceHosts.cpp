#include <OrvaneKit/platform/ServiceHosts.h>

#include "platform/Preferences.h"
#include "platform/Text.h"

namespace orvane {
namespace {

std::string host(std::string_view role, std::string_view defaultLabel) {
  const Value preferred = preference(concat("quent.OrvaneKit.", role, "Host"));
  const std::string* name = preferred.ifString();
  return name && !name->empty() ? *name : concat(defaultLabel, ".orvane.example");
}

}  // namespace

std::string attachmentsHost() { return host("Attachments", "web"); }
std::string configurationHost() { return host("Configuration", "configuration"); }
std::string mainWebHost() { return host("MainWeb", "www"); }
std::string publishingHost() { return host("Publishing", "publish"); }
std::string reportingHost() { return host("Reporting", "reporting"); }
std::string storageHost() { return host("Storage", "vellox"); }
std::string webServicesHost() { return host("WebServices", "webservices"); }

}  // namespace orvane
