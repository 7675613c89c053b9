// Starts Apache httpd on a free loopback port over a temporary folder, runs an example against it, and stops it.
#include <iostream>

#include "tests/harness/ApacheServer.h"

using namespace orvane::test;

int main(int argc, char** argv) try {
  if (argc < 2) {
    std::cerr << "usage: with_apache PROGRAM [ARGUMENT...]\n"
                 "runs: PROGRAM HOST PORT MEMBER PASSWORD [ARGUMENT...]\n";
    return 2;
  }
  const ApacheServer apache({.authentication = Authentication::digest});
  std::cout << "Apache serves " << apache.url() << std::endl;

  std::vector<std::string> command = {argv[1], std::string(kLoopback), std::to_string(apache.port()), "alice",
                                      kPassword};
  command.insert(command.end(), argv + 2, argv + argc);
  const ChildProcess example(std::move(command));
  const int status = example.waitForExit();
  std::cout << example.output();
  return status;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
