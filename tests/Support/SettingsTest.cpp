#include <gtest/gtest.h>

#include <OrvaneKit/Support/QVUtilities.h>

#include "tests/harness/Preferences.h"

namespace orvane::test {
namespace {

struct SettingsCase {
  Dictionary preferences;
  int threadMax = 4;
  int timeout = 300;
  bool errorLogging = false;
  bool debugLogging = false;
  bool truthLocking = true;
  bool preventConflicts = true;
  bool securePrincipals = true;
};

std::vector<SettingsCase> settingsCases() {
  return {
      {},
      {{{kQVThreadMax, 1}, {kQVTimeout, 5}, {kQVLoggingLevel, "qvdebuglogging"}}},
      {{{kQVThreadMax, 16}, {kQVTimeout, 7200}, {kQVLoggingLevel, 2}}},
      {{{kQVThreadMax, 2}, {kQVTimeout, "6"}, {kQVLoggingLevel, "QVErrorLogging"}}, 2, 6, true},
      {{{kQVThreadMax, "15"}, {kQVTimeout, 7199}, {kQVLoggingLevel, "QVDebugLogging"}}, 15, 7199, true, true},
      {.preferences = {{kQVTruthLockingRequired, "n"}, {kQVDoPreventConflicts, "no"}}, .truthLocking = false},
      {.preferences = {{kQVDoPreventConflicts, "N"}, {kQVSecurePrincipalManagement, false}}, .preventConflicts = false},
      {.preferences = {{kQVSecurePrincipalManagement, "n"}, {kQVTruthLockingRequired, "0"}}, .securePrincipals = false},
  };
}

using Settings = testing::TestWithParam<SettingsCase>;

TEST_P(Settings, AreReadOnceFromThePreferences) {
  const SettingsCase& expected = GetParam();
  writePreferences(expected.preferences);
  EXPECT_EQ(QVUtilities::_threadMax(), expected.threadMax);

  writePreferences({{kQVTimeout, 99}});
  synchronizePreferences();
  EXPECT_EQ(QVUtilities::_timeout(), expected.timeout);
  EXPECT_EQ(QVUtilities::_doErrorLogging(), expected.errorLogging);
  EXPECT_EQ(QVUtilities::_doDebugLogging(), expected.debugLogging);
  EXPECT_EQ(QVUtilities::_truthLockingRequired(), expected.truthLocking);
  EXPECT_EQ(QVUtilities::_doPreventConflicts(), expected.preventConflicts);
  EXPECT_EQ(QVUtilities::_useSecurePrincipalManagement(), expected.securePrincipals);
}

INSTANTIATE_TEST_SUITE_P(Each, Settings, testing::ValuesIn(settingsCases()));

}  // namespace
}  // namespace orvane::test
