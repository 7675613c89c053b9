#pragma once

#include <memory>
#include <utility>

#include <OrvaneKit/Accounts/QVCredential.h>
#include <OrvaneKit/platform/Guarded.h>

namespace orvane {

/// The hold on an account of something that the account may come to own. Any thread may call it.
class CredentialsReference {
 public:
  using Credentials = std::shared_ptr<QVCredential>;

  explicit CredentialsReference(Credentials credentials) : _hold({std::move(credentials), {}}) {}

  Credentials get() const {
    const Hold hold = _hold.get();
    Credentials preferred = hold.preferred.lock();
    return preferred ? preferred : hold.kept;
  }

  void set(Credentials credentials) { _hold.set({std::move(credentials), {}}); }

  /// Stops keeping the credentials alive. Once they are gone, `standIn` serves.
  void release(Credentials standIn) { _hold.set({.kept = std::move(standIn), .preferred = get()}); }

 private:
  struct Hold {
    Credentials kept;
    std::weak_ptr<QVCredential> preferred;
  };

  Guarded<Hold> _hold;
};

}  // namespace orvane
