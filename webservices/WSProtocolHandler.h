#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <OrvaneKit/platform/Encoding.h>

#include "webservices/SerializerBase.h"
#include "webservices/WebServiceResult.h"

namespace orvane {

/// Writes and reads the documents of one protocol, and keeps nothing from one to the next. A writer answers none for
/// what cannot be written. `error` may be null.
class QV_WSProtocolHandler : public QV_WSSerializerBase {
 public:
  using QV_WSSerializerBase::QV_WSSerializerBase;

  /// The client's side.
  virtual std::optional<Data> createRequest(std::string_view methodName, const Dictionary& parameters,
                                            const std::optional<ParameterOrder>& order) const = 0;
  virtual void parseReply(QV_WebServiceResult& result, std::string_view methodName, const XMLNode& document) const = 0;

  /// Parses `data` for `parseReply`. What is not XML gives a fault, and the parser's text in `error`.
  Dictionary parseReplyData(std::string_view methodName, const Data& data, Encoding encoding, std::string* error) const;

  /// The server's side. The request dictionary that the first answers is the context of the other two.
  virtual std::optional<Dictionary> parsePostData(const Data& data, Encoding encoding, std::string* error) const = 0;
  virtual std::optional<Data> createReply(const Dictionary& context, const Value& result) const = 0;
  virtual std::optional<Data> createFault(const Dictionary& context, const Dictionary& fault) const = 0;
};

/// Parses a reply as `QV_parseXML` does. When that fails, `result` becomes the fault that says why.
XMLTree parseReplyDocument(QV_WebServiceResult& result, std::string_view bytes, bool prependDeclaration,
                           Encoding encoding, std::string* error = nullptr);

/// The encoding in which to answer the request that `context` describes.
Encoding encodingOfContext(const Dictionary& context);

/// The texts of an array's elements; none for any other value.
std::optional<ParameterOrder> orderFrom(const Value& array);

/// The keys of `record` in the order that it asks for, or else in its own.
ParameterOrder orderedKeys(const Dictionary& record);

/// Those of them that are written as members: all that are not empty and do not start with "/".
ParameterOrder memberKeys(const Dictionary& record);

}  // namespace orvane
