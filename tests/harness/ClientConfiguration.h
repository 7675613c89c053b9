// The client configuration, on a scripted server that acts as the proxy.
#pragma once

#include <future>

#include <OrvaneKit/async/OrvaneKitTQOperation.h>

#include "platform/PropertyList.h"
#include "tests/harness/ScriptedServer.h"

namespace orvane::test {

inline const Route kConfigurationRoute{"GET",
                                       "/configurations/internetservices/orvanekit/3_5e2ac07d41f9/clientConfig.plist",
                                       "configuration.orvane.example"};

inline Reply propertyListReply(const Value& list) { return Reply::xml(200, writeXMLPropertyList(list).value()); }

/// Brings the requests for all of the service's hosts to `server`, which answers with this configuration.
inline void serveConfiguration(ScriptedServer& server, const Dictionary& configuration = {}) {
  server.actAsProxy();
  server.on(kConfigurationRoute, propertyListReply(configuration));
}

/// Runs `work` on a worker, and aborts it while it waits for the process's first fetch of the configuration.
inline void abortDuringConfigurationFetch(ScriptedServer& server, std::function<void()> work) {
  server.enqueue(kConfigurationRoute, Reply::never());
  const auto task = std::make_shared<std::packaged_task<void()>>(std::move(work));
  std::future<void> done = task->get_future();
  const auto operation = std::make_shared<OrvaneKitTQOperation>();
  operation->async([task] { (*task)(); });
  server.waitForRequests(1, kConfigurationRoute);
  operation->abortOperation();
  done.get();
}

}  // namespace orvane::test
