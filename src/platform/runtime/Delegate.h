#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// What makes two delegates equal: the same receiver and the same function.
// For a lambda without a receiver the function part is a fresh id, so only
// copies of that one delegate compare equal to it.
struct DelegateKey {
  const void* receiver = nullptr;
  std::array<unsigned char, 16> function{};

  friend bool operator==(const DelegateKey&, const DelegateKey&) = default;

  template <class F>
  static DelegateKey Of(const void* receiver, F function) {
    static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= 16,
                  "function identity must fit the key");
    DelegateKey key;
    key.receiver = receiver;
    std::memcpy(key.function.data(), &function, sizeof(F));
    return key;
  }
  static DelegateKey Unique() {
    static std::atomic<std::uint64_t> next{1};
    return Of(nullptr, next.fetch_add(1, std::memory_order_relaxed));
  }
  // Identity given by the caller, e.g. a script function's registry slot.
  static DelegateKey Tagged(const void* receiver, std::uint64_t tag) { return Of(receiver, tag); }
};

// Arguments are passed on by const reference unless they are scalars or
// references already, so calling a list of delegates copies nothing.
template <class T>
using DelegateParam = std::conditional_t<std::is_reference_v<T> || std::is_scalar_v<T>, T, const T&>;

template <class Signature>
class Delegate;

// A callable value with reference identity: copies share one target, so
// SameObject() tells copies apart from equal delegates made separately, and
// operator== compares receiver and function.
template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  using Function = std::function<R(DelegateParam<Args>...)>;

  Delegate() = default;
  Delegate(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a null reference
  Delegate(R (*function)(Args...))  // NOLINT(google-explicit-constructor)
      : target_(function ? std::make_shared<const Target>(Target{function, DelegateKey::Of(nullptr, function)})
                         : nullptr) {}

  // A lambda or other callable; equal only to copies of this delegate.
  template <class F>
    requires(std::is_invocable_r_v<R, F&, DelegateParam<Args>...> && !std::is_same_v<std::decay_t<F>, Delegate> &&
             !std::is_convertible_v<F, R (*)(Args...)>)
  explicit Delegate(F&& function)
      : target_(std::make_shared<const Target>(Target{Function(std::forward<F>(function)), DelegateKey::Unique()})) {}

  // A callable with an identity chosen by the caller; `subject` is an object
  // the function holds alive, for callers that tell its kind by the key and
  // can call it more directly (a script function called by a script).
  Delegate(DelegateKey key, Function function, const void* subject = nullptr)
      : target_(function ? std::make_shared<const Target>(Target{std::move(function), key, subject}) : nullptr) {}

  // A member function. The receiver is held shared, so a delegate that outlives
  // the receiver's owner never calls into freed memory.
  template <class C, class M>
  static Delegate Bind(const std::shared_ptr<C>& receiver, M method) {
    return Delegate(DelegateKey::Of(receiver.get(), method),
                    [receiver, method](DelegateParam<Args>... args) -> R {
                      return ((*receiver).*method)(std::forward<DelegateParam<Args>>(args)...);
                    });
  }

  explicit operator bool() const { return target_ != nullptr; }
  R operator()(DelegateParam<Args>... args) const {
    if (!target_) throw std::bad_function_call();
    return target_->function(std::forward<DelegateParam<Args>>(args)...);
  }
  const DelegateKey& Key() const {
    static const DelegateKey none;
    return target_ ? target_->key : none;
  }
  bool SameObject(const Delegate& other) const { return target_ == other.target_; }
  const void* Subject() const { return target_ ? target_->subject : nullptr; }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (!a.target_ || !b.target_) return a.target_ == b.target_;
    return a.target_->key == b.target_->key;
  }

 private:
  struct Target {
    Function function;
    DelegateKey key;
    const void* subject = nullptr;
  };
  std::shared_ptr<const Target> target_;
};

// An ordered list of targets called in turn with the same arguments. A target
// that throws stops the call there; the exception passes to the caller.
template <class Signature>
class MulticastDelegate;

template <class R, class... Args>
class MulticastDelegate<R(Args...)> {
 public:
  using Target = Delegate<R(Args...)>;

  void Add(Target target) {
    if (target) targets_.push_back(std::move(target));
  }
  // Removes the last target equal to `target`; nothing when none is.
  bool Remove(const Target& target) {
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
      if (*it == target) {
        targets_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  void Clear() { targets_.clear(); }
  bool Empty() const { return targets_.empty(); }
  std::size_t Size() const { return targets_.size(); }
  const std::vector<Target>& Targets() const { return targets_; }

  // Calls a snapshot, so targets added or removed during the call take effect next time.
  void operator()(DelegateParam<Args>... args) const {
    if (targets_.size() == 1) {
      // The usual single target held on its own, sparing the list a copy.
      const Target only = targets_.front();
      only(args...);
      return;
    }
    if (targets_.empty()) return;
    const std::vector<Target> snapshot = targets_;
    for (const Target& target : snapshot) target(args...);
  }

 private:
  std::vector<Target> targets_;
};

}  // namespace platform
