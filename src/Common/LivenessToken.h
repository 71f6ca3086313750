#pragma once

#include <atomic>
#include <memory>
#include <utility>

namespace kyr5 {

// Keeps closures that an object queued for the main thread from running after the object
// is gone.
//
// The object owns the token and wraps every closure that uses it in Guard before posting
// it; the wrapped closure runs the original only while the token is live. Revoke (or the
// token's destructor) ends it. The owner calls Revoke first thing in its destructor, or
// declares the token as its last member, so that no closure runs on half-destroyed members.
//
// Threads: Guard may be called on any thread (link threads queue their results), also
// while the main thread revokes. The guarded closures run, and the owner is destroyed, on
// the main thread, so a closure that found the token live runs to its end before the
// owner's destructor starts. A thread that may still call Guard is stopped before the
// token itself is destroyed.
class TLivenessToken {
public:
    TLivenessToken() = default;
    ~TLivenessToken() { Revoke(); }
    TLivenessToken(const TLivenessToken&) = delete;
    TLivenessToken& operator=(const TLivenessToken&) = delete;

    void Revoke() { FAlive->store(false); }

    // closure, run (with whatever arguments the caller passes) only while the token lives.
    template <typename TClosure> auto Guard(TClosure closure) const {
        return [alive = FAlive, closure = std::move(closure)](auto&&... args) mutable {
            if (alive->load()) {
                closure(std::forward<decltype(args)>(args)...);
            }
        };
    }

private:
    // Shared with the guarded closures, which may outlive the token in a queue.
    const std::shared_ptr<std::atomic<bool>> FAlive = std::make_shared<std::atomic<bool>>(true);
};

} // namespace kyr5
