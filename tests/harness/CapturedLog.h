#pragma once

#include <string>

namespace orvane::test {

/// Takes over the standard error stream for as long as it lives. A test that has failed by then still shows the text.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  /// All that any thread has written so far.
  std::string text() const;

 private:
  int _original;
  int _capture;
};

}  // namespace orvane::test
