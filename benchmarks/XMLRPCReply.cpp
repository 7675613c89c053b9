// A large XML-RPC reply. Each run includes looking into every struct and letting go of them all.
#include <xmlrpc-c/base.h>

#include <OrvaneKit/webservices/QVXMLRPCHelper.h>

#include "benchmarks/Benchmarks.h"
#include "benchmarks/Measurement.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"

namespace orvane::bench {
namespace {

// Builds one reply in memory and times how long the library and xmlrpc-c take to parse it. Both
// readers check the number of structs and the id in each, so neither can gain time by leaving
// structs unread. What a reader has parsed is released before it returns, and therefore within its
// time.
constexpr int kStructCount = 10'000;

// The text goes in as it is, so callers must pass it already escaped, as the title does with
// `&amp;`.
std::string member(std::string_view name, std::string_view type, std::string_view text) {
  return concat("<member><name>", name, "</name><value><", type, '>', text, "</", type, "></value></member>\n");
}

Data makeReply() {
  std::string text = "<?xml version=\"1.0\"?>\n<methodResponse><params><param><value><array><data>\n";
  for (int index = 0; index < kStructCount; ++index) {
    // Five members of five types. Struct 7 has the id 7, a title ending in 7, isPublic 1 and the
    // rating 7.5.
    append(text, "<value><struct>\n", member("id", "int", concat(index)),
           member("title", "string", concat("Notes &amp; letters, number ", index)),
           member("isPublic", "boolean", concat(index % 2)), member("rating", "double", concat(index, ".5")),
           member("changed", "dateTime.iso8601", "20240229T12:30:45"), "</struct></value>\n");
  }
  return Data(text + "</data></array></value></param></params></methodResponse>\n");
}

void readWithLibrary(const Data& reply) {
  const Dictionary outcome = QVXMLRPCHelper::createReplyDictionaryFromResponse(reply).value();
  const Array& structs = outcome[QV_kWSMethodInvocationResult].asArray();
  require(structs.size() == kStructCount, "The library has read another number of structs");
  for (int index = 0; index < kStructCount; ++index) {
    require(structs[index]["id"].integerValue() == index, "The library has read a struct wrongly");
  }
}

void readWithPeer(const Data& reply) {
  xmlrpc_env failure;
  xmlrpc_env_init(&failure);
  xmlrpc_value* structs = nullptr;
  int faultCode = 0;
  const char* faultText = nullptr;
  xmlrpc_parse_response2(&failure, reply.view().data(), reply.size(), &structs, &faultCode, &faultText);
  // A reply that cannot be parsed sets `failure`, while a well-formed fault reply sets
  // `faultText`. Only past this check is there a value to release, so the release is set up after
  // it.
  require(!failure.fault_occurred && !faultText, "xmlrpc-c cannot read the reply");
  const ScopeExit release([&] { xmlrpc_DECREF(structs); });

  require(xmlrpc_array_size(&failure, structs) == kStructCount, "xmlrpc-c has read another number of structs");
  for (int index = 0; index < kStructCount; ++index) {
    xmlrpc_int32 id = -1;
    // The item is borrowed from the array and needs no release of its own. The `*` lets the struct
    // have members besides the id.
    xmlrpc_decompose_value(&failure, xmlrpc_array_get_item(&failure, structs, index), "{s:i,*}", "id", &id);
    require(!failure.fault_occurred && id == index, "xmlrpc-c has read a struct wrongly");
  }
}

}  // namespace

void xmlrpcReply(const Site&) {
  const Data reply = makeReply();
  // By default xmlrpc-c refuses documents above 512 KiB, and this one takes several megabytes. The
  // limit holds for the whole process and must be raised before the first parse.
  xmlrpc_limit_set(XMLRPC_XML_SIZE_LIMIT_ID, reply.size());
  compare({.work = "Reading an XML-RPC reply of 10,000 structs",
           .measured = [&] { return secondsFor([&] { readWithLibrary(reply); }); },
           .yardstickName = "xmlrpc-c",
           .yardstick = [&] { return secondsFor([&] { readWithPeer(reply); }); },
           .highestRatio = 1});
}

}  // namespace orvane::bench
