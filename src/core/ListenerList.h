#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Callback.h"

// The listeners of one bus event, in registration order.
//
// Adding appends; removing takes the last listener equal to the one given
// and leaves a hole, so nothing moves while the list is walked by index.
// Holes are squeezed out once they outnumber the listeners. A long list
// keeps an index from listener identity to its latest position, so removal
// does not search: both stay amortised constant time however long the list
// grows.

// Shared by the bus entry and every broadcast walking the list: a plain
// count, as the bus lives on the main thread. Whoever changes a list that
// somebody else walks changes a copy instead.
struct ListenerListBase {
  ListenerListBase() = default;
  ListenerListBase(const ListenerListBase&) = delete;
  ListenerListBase& operator=(const ListenerListBase&) = delete;
  virtual ~ListenerListBase() = default;

  int users = 1;
};

inline void ReleaseListenerList(ListenerListBase* list) {
  if (--list->users == 0) delete list;
}

// From listener identity to the latest position registered under it, each
// position chained to the one before it of the same identity.
class ListenerIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  bool active() const { return active_; }
  void Clear();
  void Reserve(std::size_t positions);
  void Add(const platform::DelegateKey& key, std::uint32_t position);
  // The latest position of `key`, taken out of the index; kNone when there is none.
  std::uint32_t TakeLast(const platform::DelegateKey& key);

 private:
  struct KeyHash {
    std::size_t operator()(const platform::DelegateKey& key) const noexcept;
  };
  std::unordered_map<platform::DelegateKey, std::uint32_t, KeyHash> latest_;
  std::vector<std::uint32_t> previous_;  // per position: the one before it of the same identity
  bool active_ = false;
};

template <class... Ts>
class ListenerList final : public ListenerListBase {
 public:
  using Listener = Callback<Ts...>;

  ListenerList() = default;
  // A copy without holes, for a change made while the original is walked.
  explicit ListenerList(const ListenerList& source) : ListenerListBase() {
    slots_.reserve(source.live_ + 1);
    for (const Listener& listener : source.slots_) {
      if (listener) slots_.push_back(listener);
    }
    live_ = slots_.size();
    Reindex();
  }

  // In registration order, null where a listener was removed.
  const std::vector<Listener>& slots() const { return slots_; }
  std::size_t size() const { return live_; }

  void Add(const Listener& listener) {
    slots_.push_back(listener);
    ++live_;
    if (index_.active()) {
      index_.Add(listener.Key(), static_cast<std::uint32_t>(slots_.size() - 1));
    } else if (slots_.size() > kIndexFrom) {
      Reindex();
    }
  }

  // Removes the last listener equal to `listener`; false when none is.
  bool RemoveLast(const Listener& listener) {
    std::size_t at = slots_.size();
    if (index_.active()) {
      const std::uint32_t found = index_.TakeLast(listener.Key());
      if (found == ListenerIndex::kNone) return false;
      at = found;
    } else {
      while (at > 0 && !(slots_[at - 1] && slots_[at - 1] == listener)) --at;
      if (at == 0) return false;
      --at;
    }
    slots_[at] = nullptr;
    --live_;
    const std::size_t holes = slots_.size() - live_;
    if (live_ == 0) {
      slots_.clear();
      index_.Clear();
    } else if (holes > kIndexFrom && holes > live_) {
      Squeeze();
    }
    return true;
  }

 private:
  // Short lists are searched from the back; longer ones keep the index.
  static constexpr std::size_t kIndexFrom = 16;

  void Squeeze() {
    std::erase_if(slots_, [](const Listener& listener) { return !listener; });
    Reindex();
  }

  void Reindex() {
    index_.Clear();
    if (slots_.size() <= kIndexFrom) return;
    index_.Reserve(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i]) index_.Add(slots_[i].Key(), static_cast<std::uint32_t>(i));
    }
  }

  std::vector<Listener> slots_;
  std::size_t live_ = 0;
  ListenerIndex index_;
};
