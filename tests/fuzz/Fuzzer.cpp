// The entry points of libFuzzer, which leaves arguments that start with "--" to the program.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/Log.h"
#include "tests/fuzz/Targets.h"

namespace {

// Points into kTargets once an argument has matched. libFuzzer runs LLVMFuzzerInitialize first,
// which ends the process if nothing was chosen, so LLVMFuzzerTestOneInput uses the pointer without
// a check.
const orvane::fuzz::Target* chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (const char* argument : std::span(*argv, *argc)) {
    for (const orvane::fuzz::Target& target : orvane::fuzz::kTargets) {
      // The loops go on after a match, so the last valid name wins.
      if (argument == orvane::concat("--target=", target.name)) chosen = &target;
    }
  }
  if (chosen) return 0;
  orvane::logLine("usage: fuzzer --target=NAME [OPTION...] [FOLDER... | FILE...]");
  std::exit(EXIT_FAILURE);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  chosen->run({reinterpret_cast<const char*>(bytes), size});
  return 0;
}
