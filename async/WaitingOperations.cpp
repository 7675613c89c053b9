/*
 * Entries arrive in one line, move to a line per group when their group refuses them, and come
 * back as re-admitted lines when it is unblocked. They move by splicing list nodes, so the
 * pointers in `_entryOfOperation` stay valid wherever an entry goes. Nothing here locks; the queue
 * calls in with its lock held.
 */
#include "async/WaitingOperations.h"

#include <algorithm>

#include "async/LoggingExceptions.h"

namespace orvane {
namespace {

void markBlocked(OrvaneKitTQOperation& operation) {
  // An operation that is re-admitted and refused again is not announced as blocked twice.
  if (operation.currentMark() == kTQMarkBlocked) return;
  runLoggingExceptions(operation, [&] { operation.markWithTag(kTQMarkBlocked); });
}

constexpr auto kByArrival = [](const auto& a, const auto& b) { return a.arrival < b.arrival; };

}  // namespace

void WaitingOperations::append(Invocation invocation) {
  Entry& entry = _arrivals.emplace_back(Entry{std::move(invocation), ++_arrivalCount});
  _entryOfOperation.emplace(entry.invocation.target.get(), &entry);
}

// Re-admitted lines go before new arrivals, the latest line first. Operations refused with an
// error are gathered in `failed`, possibly along with an admitted one, for the caller to end
// without the lock.
std::optional<WaitingOperations::Admitted> WaitingOperations::takeNextAdmitted(std::vector<Invocation>& failed) {
  while (!queueIsEmpty()) {
    if (_readmitted.empty()) {
      if (auto admitted = admitFrom(_arrivals, nullptr, failed)) return admitted;
      continue;
    }
    // Remembered, because a group asked during the call may unblock entries and so put another
    // line in front.
    const auto line = _readmitted.begin();
    auto admitted = admitFrom(line->entries, line->group, failed);
    if (line->entries.empty()) _readmitted.erase(line);
    if (admitted) return admitted;
  }
  return std::nullopt;
}

// Deals with the front of `line`.
std::optional<WaitingOperations::Admitted> WaitingOperations::admitFrom(Line& line, const TQGroup* groupOfAll,
                                                                        std::vector<Invocation>& failed) {
  const auto operation = line.front().invocation.target;
  // `take` has emptied this entry and left it in line; here it is finally dropped.
  if (!operation) {
    line.pop_front();
    return std::nullopt;
  }

  auto group = operation->operationGroup();
  if (!group || group->operationShouldBeLaunchedNow(*operation)) return Admitted{takeFront(line), std::move(group)};

  if (operation->error()) {
    failed.push_back(takeFront(line));
    return std::nullopt;
  }
  Line& blocked = _blocked[group.get()];
  // In a line of a single full group nobody else can be admitted, so the rest moves at once. If 2
  // of 100 are admitted and the third is refused, the remaining 98 go back in one splice.
  if (group.get() == groupOfAll && group->isFull()) {
    blocked.splice(blocked.end(), line);
  } else {
    blocked.splice(blocked.end(), line, line.begin());
    markBlocked(*operation);
  }
  return std::nullopt;
}

WaitingOperations::Invocation WaitingOperations::takeFront(Line& line) {
  Entry& entry = line.front();
  const auto [first, last] = _entryOfOperation.equal_range(entry.invocation.target.get());
  // An operation can have several entries, so the one to forget is found by its address.
  _entryOfOperation.erase(std::find_if(first, last, [&entry](const auto& known) { return known.second == &entry; }));
  Invocation invocation = std::move(entry.invocation);
  line.pop_front();
  return invocation;
}

std::optional<WaitingOperations::Invocation> WaitingOperations::take(const OrvaneKitTQOperation& operation) {
  const auto known = _entryOfOperation.extract(&operation);
  if (!known) return std::nullopt;
  // The emptied entry stays where it is, which saves searching the lines for it.
  return std::exchange(known.mapped()->invocation, {});
}

std::size_t WaitingOperations::unblock(const TQGroup* group) {
  Line line;
  if (!group) {
    for (auto& blocked : _blocked) line.splice(line.end(), blocked.second);
    // Merges the groups by age: arrivals 1 and 4 of one group and 2 of another become 1, 2, 4.
    line.sort(kByArrival);
    _blocked.clear();
  } else if (auto blocked = _blocked.extract(group)) {
    line = std::move(blocked.mapped());
  }
  // Emptied entries are counted too, so this can exceed the number of operations that can run.
  const std::size_t count = line.size();
  if (count > 0) _readmitted.push_front({group, std::move(line)});
  return count;
}

std::vector<std::shared_ptr<OrvaneKitTQOperation>> WaitingOperations::operations() const {
  std::vector<const Entry*> entries;
  const auto collect = [&entries](const Line& line) {
    for (const Entry& entry : line) entries.push_back(&entry);
  };
  for (const ReadmittedLine& line : _readmitted) collect(line.entries);
  collect(_arrivals);
  const std::ptrdiff_t queuedCount = std::ssize(entries);
  for (const auto& blocked : _blocked) collect(blocked.second);
  // Sorts only the blocked part, since the groups' order says nothing about age. The entries
  // before it keep the order of their lines.
  std::sort(entries.begin() + queuedCount, entries.end(), [](auto* a, auto* b) { return kByArrival(*a, *b); });

  std::vector<std::shared_ptr<OrvaneKitTQOperation>> operations;
  for (const Entry* entry : entries) {
    if (entry->invocation.target) operations.push_back(entry->invocation.target);
  }
  return operations;
}

}  // namespace orvane
