/*
 * Times pairs of jobs, reads this process's resident memory from `/proc`, and prints the results
 * as rows of one table. `compare` alternates its two runs, so that a slow change in the machine's
 * load touches both, and judges the ratio of their medians. `outputOfRunWith` starts this same
 * executable again for figures that need a fresh process. Failures leave as exceptions, so a
 * failed run prints no row.
 */
#include "benchmarks/Measurement.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/harness/ChildProcess.h"

namespace orvane::bench {
namespace {

// Needs at least one sample. Of nine it takes the fifth smallest, and of an even number the upper
// of the middle two.
double median(std::vector<double> samples) {
  std::ranges::sort(samples);
  return samples[samples.size() / 2];
}

std::string figure(double number, int decimals, std::string_view unit = {}) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << number << unit;
  return text.str();
}

std::string duration(double seconds) {
  // 0.00025 s reads "250.0 us" and 0.0125 s reads "12.5 ms".
  return seconds < 1e-3 ? figure(seconds * 1e6, 1, " us") : figure(seconds * 1e3, 1, " ms");
}

// Holds views only, so a row must not outlive the call to `print` for which its texts were made.
struct Row {
  std::string_view work, measured, yardstickName, yardstick, ratio, target, verdict;
};

void print(const Row& row) {
  using std::left, std::right, std::setw;
  // `setw` holds for one item, so each column sets its own, whereas `left` and `right` last until
  // changed.
  std::cout << left << setw(46) << row.work << right << setw(10) << row.measured << "   " << left << setw(15)
            << row.yardstickName << right << setw(10) << row.yardstick << setw(8) << row.ratio << setw(11) << row.target
            << "  " << row.verdict << std::endl;
}

std::string_view verdict(bool isMet) { return isMet ? "met" : "MISSED"; }

}  // namespace

void require(bool condition, std::string_view problem) {
  if (!condition) throw std::runtime_error(std::string(problem));
}

double secondsFor(const std::function<void()>& work) {
  // A steady clock is not moved when the system's time is adjusted.
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printTableHead() { print({"Work", "Median", "Beside", "", "Ratio", "Target"}); }

void compare(const Comparison& comparison) {
  comparison.measured();
  comparison.yardstick();

  std::vector<double> measured, yardstick;
  for (int round = 0; round < comparison.rounds; ++round) {
    measured.push_back(comparison.measured());
    yardstick.push_back(comparison.yardstick());
  }
  const double ratio = median(measured) / median(yardstick);
  const std::optional<double> highest = comparison.highestRatio;
  // The verdict uses the unrounded ratio: 1.204 against a limit of 1.2 prints as 1.20 and is still
  // missed.
  print({comparison.work, duration(median(measured)), comparison.yardstickName, duration(median(yardstick)),
         figure(ratio, 2), highest ? "<= " + figure(*highest, 2) : "", highest ? verdict(ratio <= *highest) : ""});
}

void printMemoryRow(std::string_view work, double amount, double limit, std::string_view unit) {
  // Unlike a ratio, an amount equal to its limit misses it.
  print({.work = work,
         .measured = figure(amount, 1, unit),
         .target = "< " + figure(limit, 0, unit),
         .verdict = verdict(amount < limit)});
}

std::string outputOfRunWith(std::vector<std::string> arguments) {
  // The link leads to the running executable, whatever name or folder it was started from.
  arguments.insert(arguments.begin(), std::filesystem::read_symlink("/proc/self/exe"));
  const test::ChildProcess run(std::move(arguments));
  // When the run fails, its output becomes the message of the exception.
  require(run.waitForExit() == 0, run.output());
  return run.output();
}

double residentKiB() {
  malloc_trim(0);
  std::size_t pages = 0, residentPages = 0;
  // Both figures count pages: 5000 resident pages of 4096 bytes make 20000 KiB. A failed read
  // leaves zero, which the next line refuses.
  std::ifstream("/proc/self/statm") >> pages >> residentPages;
  require(residentPages > 0, "The resident memory cannot be read");
  return static_cast<double>(residentPages * sysconf(_SC_PAGESIZE)) / 1024;
}

double peakResidentKiB() {
  // `getrusage` would count the process that this one was forked from, and cannot be reset.
  constexpr std::string_view kPeakLabel = "VmHWM:";
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // `stod` skips the blanks before the number and stops at the unit after it.
    if (line.starts_with(kPeakLabel)) return std::stod(line.substr(kPeakLabel.size()));
  }
  throw std::runtime_error("The peak resident memory cannot be read");
}

// Writing 5 here makes the kernel lower the recorded peak to the present resident size.
void forgetPeakMemory() { require(bool(std::ofstream("/proc/self/clear_refs") << "5"), "The peak cannot be reset"); }

}  // namespace orvane::bench
