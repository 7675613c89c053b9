#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

#include <OrvaneKit/async/OrvaneKitTQOperation.h>

namespace orvane {

/// The queue and the blocked list: every operation that has not started yet. The queue lock guards it.
///
/// A group re-admits all its blocked operations whenever one of its running ones ends, and then admits one of them.
/// So that this costs the same for ten as for ten thousand, they move as one line and are never walked.
class WaitingOperations {
 public:
  using Invocation = OrvaneKitTQOperation::Invocation;

  bool queueIsEmpty() const { return _readmitted.empty() && _arrivals.empty(); }

  void append(Invocation invocation);

  /// Takes out the first queued invocation that its group admits, and blocks those before it. A refused operation that
  /// already holds an error is not blocked but added to `failed`.
  struct Admitted {
    Invocation invocation;
    std::shared_ptr<TQGroup> group;
  };
  std::optional<Admitted> takeNextAdmitted(std::vector<Invocation>& failed);

  /// Takes out the operation's invocation, wherever it waits.
  std::optional<Invocation> take(const OrvaneKitTQOperation& operation);

  /// Moves the blocked operations of a group (null: of all) to the head of the queue, and answers at most how many.
  std::size_t unblock(const TQGroup* group);

  /// The queue in its order, then the blocked list in its order.
  std::vector<std::shared_ptr<OrvaneKitTQOperation>> operations() const;

 private:
  /// An entry that was taken from the middle of its line stays there, without a target, until the walk drops it.
  struct Entry {
    Invocation invocation;
    std::uint64_t arrival;
  };
  using Line = std::list<Entry>;

  struct ReadmittedLine {
    const TQGroup* group;  // Null when the line is mixed.
    Line entries;
  };

  std::optional<Admitted> admitFrom(Line& line, const TQGroup* groupOfAll, std::vector<Invocation>& failed);
  Invocation takeFront(Line& line);

  std::list<ReadmittedLine> _readmitted;  // The head of the queue...
  Line _arrivals;                         // ...and its tail.
  std::unordered_map<const TQGroup*, Line> _blocked;
  std::unordered_multimap<const OrvaneKitTQOperation*, Entry*> _entryOfOperation;
  std::uint64_t _arrivalCount = 0;
};

}  // namespace orvane
