// Timing two ways of doing a job against each other, and the table of results.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::bench {

/// Throws unless `condition` holds: a run that went wrong has no time worth telling.
void require(bool condition, std::string_view problem);

/// The time on the wall that `work` takes.
double secondsFor(const std::function<void()>& work);

/// Prepares the job, does it, checks the outcome, and answers the seconds of the middle step.
using Run = std::function<double()>;

struct Comparison {
  std::string work;
  Run measured;
  std::string yardstickName;
  Run yardstick;
  std::optional<double> highestRatio;  ///< None for a row that only explains another.
  int rounds = 9;
};

void printTableHead();

/// Does both runs in turn, after one round that does not count, and prints a row with their medians.
void compare(const Comparison& comparison);

void printMemoryRow(std::string_view work, double amount, double limit, std::string_view unit = " MiB");

/// What this program writes when it runs anew with `arguments`, in a process whose memory owes nothing to this one's.
/// Throws when that run fails.
std::string outputOfRunWith(std::vector<std::string> arguments);

/// The resident memory in KiB, once the allocator has handed back what it holds free, so that only what is in use
/// counts.
double residentKiB();

/// The highest resident memory in KiB since the process started, or since the last `forgetPeakMemory`.
double peakResidentKiB();
void forgetPeakMemory();

}  // namespace orvane::bench
