#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <OrvaneKit/platform/Thread.h>

#include "platform/SystemCall.h"
#include "platform/Text.h"

namespace orvane {
namespace {

using ExitHandlers = std::vector<std::function<void()>>;

// A key rather than a thread_local object: its destructor runs after those of the application's thread_local objects,
// which may still use the library, and runs again if a handler registers another.
pthread_key_t exitHandlersKey() {
  static const pthread_key_t key = [] {
    pthread_key_t made;
    const int error = pthread_key_create(&made, [](void* pointer) {
      const std::unique_ptr<ExitHandlers> handlers(static_cast<ExitHandlers*>(pointer));
      for (; !handlers->empty(); handlers->pop_back()) handlers->back()();
    });
    if (error != 0) throwSystemError("pthread_key_create", error);
    return made;
  }();
  return key;
}

}  // namespace

Thread Thread::current() {
  static std::atomic<std::uint64_t> lastNumber = 0;
  thread_local const std::uint64_t number = ++lastNumber;
  return Thread(number);
}

bool Thread::detach(const char* name, std::function<void()> body) {
  // A new thread inherits its creator's signal mask. Faults stay unblocked, for the application's crash handler.
  sigset_t blocked;
  sigset_t previous;
  sigfillset(&blocked);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_SETMASK, &blocked, &previous);

  bool started = true;
  try {
    std::thread([name, body = std::move(body)] {
      pthread_setname_np(pthread_self(), name);
      body();
    }).detach();
  } catch (const std::exception&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

void Thread::atExit(std::function<void()> handler) {
  auto* handlers = static_cast<ExitHandlers*>(pthread_getspecific(exitHandlersKey()));
  if (!handlers) {
    handlers = new ExitHandlers;
    pthread_setspecific(exitHandlersKey(), handlers);
  }
  handlers->push_back(std::move(handler));
}

std::string Thread::description() const { return concat("<Thread ", _number, '>'); }

}  // namespace orvane
