#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <OrvaneKit/platform/RunLoopSource.h>

namespace orvane {

/// The sources of one mode of a run loop, and the line of those that are ready. Every call needs the loop's mutex.
///
/// Signals go through the line alone, so they cost no system call unless somebody sleeps on the mode. Its descriptors
/// are made on first need.
class RunLoopMode {
 public:
  explicit RunLoopMode(std::string name) : name(std::move(name)) {}
  ~RunLoopMode();

  const std::string name;
  bool isCommon = false;

  void add(const std::shared_ptr<RunLoopSource>& source);
  void remove(const RunLoopSource& source);

  /// Puts a source of this mode in line; any other source is ignored.
  void sourceWasSignalled(const RunLoopSource& source);

  /// Takes the next source out of the line; null when none is ready. Now and then it polls, without sleeping, so that
  /// a stream of signals cannot starve the descriptors.
  std::shared_ptr<RunLoopSource> takeReadySource(std::unique_lock<std::mutex>& lock);

  /// Puts the sources whose descriptors are ready in line. When the line is empty it first sleeps, with `lock`
  /// released, for up to `timeout` or until it has something.
  void poll(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout);

  /// A descriptor that from now on is readable whenever a source is ready.
  int exportDescriptor();

 private:
  struct Member {
    std::shared_ptr<RunLoopSource> source;
    std::optional<std::list<Member*>::iterator> placeInLine;
    bool descriptorIsReady = false;
  };

  void putInLine(Member& member);
  void openDescriptors();
  void watch(int descriptor, const RunLoopSource* source) const;
  void updateWakeEvent();

  std::unordered_map<const RunLoopSource*, Member> _members;
  std::list<Member*> _line;
  int _watchedCount = 0;
  int _takenSincePoll = 0;
  int _epoll = -1;
  int _wakeEvent = -1;
  bool _wakeEventIsSet = false;
  bool _isSleeping = false;
  bool _isExported = false;
};

}  // namespace orvane
