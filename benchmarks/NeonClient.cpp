/*
 * Sends HTTP and WebDAV requests through one neon session. Plain requests go through `exchange`,
 * which gathers the reply's body, while `list` has neon call `addResource` for each resource in
 * the reply. Both pass neon's outcome to `require`, which throws with the session's error text.
 */
#include "benchmarks/NeonClient.h"

#include <ne_basic.h>
#include <ne_dates.h>
#include <ne_props.h>
#include <ne_request.h>

#include "benchmarks/Measurement.h"
#include "platform/Text.h"
#include "tests/harness/Loopback.h"

namespace orvane::bench {
namespace {

constexpr ne_propname kLastModified = {"DAV:", "getlastmodified"};
constexpr ne_propname kLength = {"DAV:", "getcontentlength"};
constexpr ne_propname kType = {"DAV:", "getcontenttype"};
constexpr ne_propname kResourceType = {"DAV:", "resourcetype"};
// The empty name at the end tells neon where the list stops.
constexpr ne_propname kListed[] = {kLastModified,           kLength, kType, {"DAV:", "lockdiscovery"}, kResourceType,
                                   {"DAV:", "displayname"}, {}};

ne_session* newSession(int port) {
  // neon's socket layer must be started before a session is used, and starting it again for
  // another client does no harm.
  require(ne_sock_init() == 0, "neon cannot start");
  return ne_session_create("http", test::kLoopback, port);
}

int appendToText(void* text, const char* bytes, std::size_t count) {
  static_cast<std::string*>(text)->append(bytes, count);
  // Zero tells neon to go on reading.
  return 0;
}

void addResource(void* resources, const ne_uri* uri, const ne_prop_result_set* properties) {
  const auto text = [properties](const ne_propname& name) {
    // neon answers null for a property that the server did not supply, and a string must not be
    // built from that.
    const char* const value = ne_propset_value(properties, &name);
    return value ? value : "";
  };
  // The resource type arrives as markup, so its text is searched for the element's name, whatever
  // the namespace prefix. A length that is no whole number becomes -1.
  static_cast<std::vector<NeonClient::Resource>*>(resources)->push_back({
      .path = uri->path,
      .type = text(kType),
      .length = wholeInteger(text(kLength)).value_or(-1),
      .lastModified = ne_httpdate_parse(text(kLastModified)),
      .isCollection = std::string_view(text(kResourceType)).find("collection") != std::string_view::npos,
  });
}

}  // namespace

NeonClient::NeonClient(int port) : _session(newSession(port), ne_session_destroy) {}

void NeonClient::put(const std::string& path, std::string_view bytes) { exchange("PUT", path, bytes); }

std::vector<NeonClient::Resource> NeonClient::list(const std::string& path) {
  std::vector<Resource> resources;
  const int result = ne_simple_propfind(_session.get(), path.c_str(), NE_DEPTH_ONE, kListed, addResource, &resources);
  require(result == NE_OK, ne_get_error(_session.get()));
  return resources;
}

std::string NeonClient::exchange(const char* method, const std::string& path, std::string_view body) {
  // The deleter also frees the request when `require` throws.
  const std::unique_ptr<ne_request, decltype(&ne_request_destroy)> request(
      ne_request_create(_session.get(), method, path.c_str()), ne_request_destroy);
  // neon keeps a pointer to the body, which must last until the dispatch is over.
  if (!body.empty()) ne_set_request_body_buffer(request.get(), body.data(), body.size());
  std::string reply;
  ne_add_response_body_reader(request.get(), ne_accept_2xx, appendToText, &reply);
  // `NE_OK` says only that a reply was received. A 404 gives it too, so the status class is
  // checked as well.
  const bool hasSucceeded = ne_request_dispatch(request.get()) == NE_OK && ne_get_status(request.get())->klass == 2;
  require(hasSucceeded, ne_get_error(_session.get()));
  return reply;
}

}  // namespace orvane::bench
