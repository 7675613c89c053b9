#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Value.h>

namespace orvane {

// The keys of the library's settings in "$XDG_CONFIG_HOME/OrvaneKit/preferences.plist". They are read once for each
// process, and a value that is absent or unusable leaves the default.

/// The most worker threads: 2 to 15, by default 4.
inline constexpr char kQVThreadMax[] = "quent.OrvaneKit.ThreadMax";

/// The seconds for which a request waits on a silent server: 6 to 7199, by default 300.
inline constexpr char kQVTimeout[] = "quent.OrvaneKit.Timeout";

/// One of the two levels that follow; by default logging is off.
inline constexpr char kQVLoggingLevel[] = "quent.OrvaneKit.LoggingLevel";
inline constexpr char kQVErrorLogging[] = "QVErrorLogging";  ///< Failed transactions are logged.
inline constexpr char kQVDebugLogging[] = "QVDebugLogging";  ///< So are all requests and responses.

/// Switches, each on unless its value is the text "n" or "N".
inline constexpr char kQVTruthLockingRequired[] = "quent.OrvaneKit.TruthLockingRequired";
inline constexpr char kQVDoPreventConflicts[] = "quent.OrvaneKit.DoPreventConflicts";
inline constexpr char kQVSecurePrincipalManagement[] = "quent.OrvaneKit.SecurePrincipalManagement";

/// The value that asks for a property to be removed.
inline constexpr char kQVRemoveProp[] = "<R>";

/// The keys of a principal's properties, and the types of principals.
inline constexpr char kQVPrincipalType[] = "PrincipalType";
inline constexpr char kQVPrincipalName[] = "PrincipalName";
inline constexpr char kQVPrincipalOwner[] = "PrincipalOwner";
inline constexpr char kQVMemberAccount[] = "Orvane Member";
inline constexpr char kQVSecondaryUser[] = "Secondary User";
inline constexpr char kQVGroup[] = "Group";

// A call on many paths that fails with `kQVErrorSomePathsFailed` has a result: a dictionary from each failed path to
// its details, which use these keys and `kQVProperties`. A path that succeeded has no entry.

inline constexpr char kQVHttpStatusCode[] = "HttpStatusCode";
inline constexpr char kQVErrorType[] = "quent.OrvaneKit.ErrorType";
inline constexpr char kQVSourceUri[] = "quent.OrvaneKit.SourceUri";

/// Under this key, a call of the comment store leaves the `QVTransaction` that decided it.
inline constexpr char kQVReturnedTransactionKey[] = "ReturnedTransaction";

class OrvaneKitDAVXMLNode;
class OrvaneKitTQError;
class OrvaneKitTQOperation;
class QVTransaction;
class QVTransactionDelegate;

/// The settings and the small helpers that the service layer shares. Any thread may call them.
class ORVANE_EXPORT QVUtilities {
 public:
  QVUtilities() = delete;

  /// The settings, as they stood when the first of them was asked for.
  static int _threadMax();
  static int _timeout();
  static bool _doErrorLogging();
  static bool _doDebugLogging();
  static bool _truthLockingRequired();
  static bool _doPreventConflicts();
  static bool _useSecurePrincipalManagement();

  /// A new UUID, in upper case.
  static std::string _createGuid();

  /// A "DAV:propertyupdate", as an element and as a document. `properties` maps namespaces to dictionaries from local
  /// names to values or to `kQVRemoveProp`. Both throw `InvalidArgumentException` for a name that is no XML name, and
  /// for a value that XML cannot carry.
  static OrvaneKitDAVXMLNode _xmlNodeFromProperties(const Dictionary& properties);
  static Data formattedDataFromProperties(const Dictionary& properties);

  /// The type, name and owner that a principal identifier holds; none for a text that is no such identifier.
  static std::optional<Dictionary> principalPropertiesFromPrincipalID(std::string_view principalID);

  /// A property list in either form. Logs why, and answers none, when it does not parse.
  static Value _deserializeDictionaryData(const Data& data);

  /// Blocks. The property list at `url`, whose port and query do not count; none when it cannot be fetched or read.
  static Value _getConfigDictionaryAtURL(const URL& url);

  /// The same, but it goes on to the "configurationURL" that a dictionary names, for ten fetches at most. Answers the
  /// last dictionary, and none when any fetch gives no dictionary.
  static Value _fetchConfigsWithURL(std::optional<URL> url);

  /// Makes a folder and those above it, and answers whether something exists at `path` afterwards.
  static bool _createdDirectoryAtPath(const std::string& path);

  /// The service's gzip framing: the fixed header and the deflated bytes, without a trailer. Unpacking passes over a
  /// trailer, and answers none for bytes that are damaged or cut short, or that unpack to more than 8 MiB plus 64 times
  /// their own size.
  static std::optional<Data> _gzipData(const Data& data);
  static std::optional<Data> _gunzipData(const Data& data);

  /// Escapes "&", "<", ">" and both quotes; and the inverse.
  static std::string _escapeXMLString(std::string_view text);
  static std::string _unescapeXMLString(std::string_view text);

  /// Decodes numeric references and HTML's names for U+00A0 to U+00FF. Every other reference stays as it is.
  static std::string _decodeCharacterEntitiesInString(std::string_view text);

  /// Puts a marker in the place of each escaped CR that a line feed follows; and turns the markers into CR LF.
  static std::string _removeWSForbiddenElements(std::string_view text);
  static std::string _normalizeXMLString(std::string_view text);

  /// Runs `request` as a transaction without a pre-handler. A null request gives a null transaction.
  static std::shared_ptr<QVTransaction> _dispatchRequest(std::shared_ptr<OrvaneKitTQOperation> request,
                                                         bool synchronously,
                                                         std::weak_ptr<QVTransactionDelegate> delegate,
                                                         std::function<void(QVTransaction&)> postHandler, Value notes,
                                                         bool requiringResult);

  /// The error with which an operation ends after a transaction that it ran has failed: that transaction's own, or
  /// else `kQVErrorGeneral`. `masterRequest` takes over the HTTP status. Either pointer may be null.
  static OrvaneKitTQError _deriveErrorFromTransaction(const QVTransaction* transaction,
                                                      OrvaneKitTQOperation* masterRequest);

  /// The same for the transaction under `kQVReturnedTransactionKey`.
  static OrvaneKitTQError _deriveErrorFromInfo(const Dictionary& info, OrvaneKitTQOperation* masterRequest);
};

/// `path`, with a "/" in front unless it has one.
ORVANE_EXPORT std::string _ensureLeadingSlash(std::string_view path);

}  // namespace orvane
