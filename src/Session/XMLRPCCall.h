// How the storage session makes an XML-RPC call, and what the handlers of the replies share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/DAVRequest/DAVConstants.h>
#include <OrvaneKit/Session/QVVelloxSession.h>

#include "src/DAVRequest/RequestPieces.h"
#include "src/ServiceRequests/XMLRPCDocument.h"

namespace orvane {

/// The member's name and password, followed by `rest`. None when the password or any of the values is missing.
std::optional<Data> authenticatedDocument(const QVCredential& member, std::string_view method,
                                          const XMLRPCParameters& rest);

struct XMLRPCEndpoint {
  QVVelloxSession::DAVSession session;
  std::string path;

  /// The path of a URL of the client configuration; without that URL, there is no session either.
  static XMLRPCEndpoint configured(QVVelloxSession::DAVSession session, const std::optional<URL>& url);
};

struct XMLRPCCall {
  XMLRPCEndpoint endpoint;
  std::optional<Data> document;
  QVTransaction::Handler replyHandler;
  bool requiresResult = false;
  bool carriesSecrets = false;
  Dictionary headers{{OrvaneKitDAVContentTypeHeader, kXMLContentType}};
  Value notes;
};

/// Posts the call at once, in the mode of `disk` and without its check of the credentials. Null when the call has no
/// session or no document.
QVTransactionRef dispatchCall(const QVVelloxSession& disk, XMLRPCCall call);

/// The reply's result dictionary. None when the transaction has failed, which a fault, an unreadable reply and an empty
/// body make it do.
std::optional<Dictionary> faultlessReply(QVTransaction& transaction);

/// Fails the transaction for a fault or an unreadable reply. A reply without a body passes.
void rejectFault(QVTransaction& transaction);

/// Gives the transaction its result. None fails it with `kQVErrorGeneral`.
void setRequiredResult(QVTransaction& transaction, Value result);

/// Fails the transaction with `kQVErrorGeneral`, also for a fault, unless the reply's result is a number other than 0.
void requireTruth(QVTransaction& transaction);

/// The same, but the text "success" will do too.
void requireSuccessWord(QVTransaction& transaction);

/// For a fault, or for a refusal that the service words as a result.
OrvaneKitTQError xmlRPCError(std::int64_t code);

}  // namespace orvane
