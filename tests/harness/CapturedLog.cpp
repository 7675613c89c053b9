/*
 * Points the standard error descriptor at an anonymous memory file while the object lives, so that
 * output written by C libraries is caught too.
 */
#include "tests/harness/CapturedLog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"

namespace orvane::test {

CapturedLog::CapturedLog()
    : _original(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)), _capture(memfd_create("log", MFD_CLOEXEC)) {
  fcntl(_capture, F_SETFL, O_APPEND);
  EXPECT_EQ(dup2(_capture, STDERR_FILENO), STDERR_FILENO);
}

CapturedLog::~CapturedLog() {
  // Must come first, or the text shown after a failure would go back into the capture.
  dup2(_original, STDERR_FILENO);
  if (testing::Test::HasFailure()) writeToStandardError(text());
  close(_original);
  close(_capture);
}

std::string CapturedLog::text() const {
  struct stat status = {};
  fstat(_capture, &status);
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  // Reading at a given position leaves alone the file offset that writers share.
  EXPECT_EQ(pread(_capture, text.data(), text.size(), 0), status.st_size);
  return text;
}

}  // namespace orvane::test
