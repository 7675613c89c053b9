// The requests that act on many paths at once: one POST to the owner's root folder, with an instruction for each path.
#pragma once

#include <string>
#include <vector>

#include <OrvaneKit/DAVRequest/OrvaneKitDAVXMLNode.h>

#include "src/ServiceRequests/TransferRequests.h"

namespace orvane {

class QVVelloxSession;

/// What both batches share. The paths are the caller's; they are mapped, and their lock tokens are looked up, when the
/// request is made. It fails as not found; with `kDAVErrorGeneral` when the reply is no list of statuses; and by a
/// dependency when the reply tells of a failure and `_errorsFromResponse` has nothing to show for it.
class QVBatchRequest : public QVDAVPost {
 public:
  /// For each path that has failed, an array of dictionaries with `kQVHttpStatusCode`, which is 0 where the status line
  /// gives no code. Empty until the request ends.
  Dictionary _errorsFromResponse() const { return _errors.get(); }

 protected:
  struct Instruction {
    std::string path;
    std::optional<OrvaneKitDAVXMLNode> detail;
  };

  QVBatchRequest(const QVVelloxSession& session, const char* method, const char* action,
                 std::vector<Instruction> instructions);

  /// Adds to a path's `entries` what it makes of `status`. `source` is the element whose "DAV:status" that is.
  virtual void addEntry(Array& entries, int status, const OrvaneKitDAVXMLNode& source) const = 0;

  void finalizeOperation() override;

 private:
  std::string _generateRequestBody(const QVVelloxSession& session, const char* action,
                                   std::vector<Instruction> instructions);
  static std::optional<std::string> _lockHeaderWithTokens(const Set& tokens);
  void readReply(const OrvaneKitDAVXMLNode& root);

  Set _lockTokens;
  Guarded<Dictionary> _errors;
};

/// Sets properties. A path has an entry for each response that fails, with `kQVProperties` when that names any.
class QVSetPropertiesRequest final : public QVBatchRequest {
 public:
  /// The values are what `QVUtilities::_xmlNodeFromProperties` takes; anything else is a mistake.
  QVSetPropertiesRequest(const QVVelloxSession& session, const Dictionary& propertiesForPaths);

 private:
  static std::vector<Instruction> instructionsFor(const Dictionary& propertiesForPaths);
  void addEntry(Array& entries, int status, const OrvaneKitDAVXMLNode& source) const override;
};

/// Makes collections and their missing parents. A path has one entry for each status with which it fails.
class QVMkpathsRequest final : public QVBatchRequest {
 public:
  QVMkpathsRequest(const QVVelloxSession& session, const std::vector<std::string>& paths);

 private:
  static std::vector<Instruction> instructionsFor(const std::vector<std::string>& paths);
  void addEntry(Array& entries, int status, const OrvaneKitDAVXMLNode& source) const override;
};

}  // namespace orvane
