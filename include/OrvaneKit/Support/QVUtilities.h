#pragma once

#include <OrvaneKit/platform/Export.h>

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
};

}  // namespace orvane
