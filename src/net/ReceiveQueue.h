#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/engine/Log.h"

// The receive side of a session: the I/O thread hands it every received
// chunk, the cutter turns the chunks into items (game frames, chat packs)
// and the main thread takes the items out one at a time. One lock guards the
// cutter's partial bytes and the items alike.
//
// What waits is bounded twice: by the items' real cost (what each takes in
// memory: its bytes, its wire header and the host's bookkeeping for it, as
// the cutter counts it) and by their number, so a flood of empty items is
// as much an overflow as a flood of large ones. A stream the cutter cannot
// cut, or one that goes past either bound, is broken: everything waiting is
// dropped with a logged error, the rest of the stream means nothing, and the
// session ends the connection from the main thread as a drop.
//
// The cutter: `Item`; `std::optional<std::string> Cut(chunk, std::deque<Item>&)`
// appending every item the chunk completes and answering the reason when
// the stream cannot be cut any further; `void Clear()`; `std::size_t
// Buffered() const`; `static std::size_t Cost(const Item&)`; and `kItems`,
// the items' name in the overflow line ("too many <kItems> waiting").
template <class Cutter>
class ReceiveQueue {
 public:
  using Item = typename Cutter::Item;

  struct Limits {
    std::size_t maxCost;
    std::size_t maxItems;
  };

  explicit ReceiveQueue(Limits limits) : limits_(limits) {}
  ReceiveQueue(const ReceiveQueue&) = delete;
  ReceiveQueue& operator=(const ReceiveQueue&) = delete;

  const Limits& limits() const { return limits_; }

  // I/O thread: counts the chunk and cuts it, unless the stream is broken.
  void Receive(std::span<const std::uint8_t> chunk) {
    std::lock_guard lock(lock_);
    received_ += chunk.size();
    receivedChanged_.notify_all();
    if (broken_) return;  // the rest of a broken stream means nothing
    std::optional<std::string> broken = cutter_.Cut(chunk, cut_);
    for (Item& item : cut_) Add(std::move(item));
    cut_.clear();
    if (!broken && Over()) broken = "too many " + std::string(Cutter::kItems) + " waiting; dropping the connection";
    if (broken) Break(*broken);
  }

  // Queues an item as if it had been received; past the bounds the stream
  // breaks as it would for received ones.
  void Push(Item item) {
    std::lock_guard lock(lock_);
    if (broken_) return;
    Add(std::move(item));
    if (Over()) Break("too many " + std::string(Cutter::kItems) + " waiting; dropping the connection");
  }

  // The first item, taken out; `left` gets how many stay behind it.
  std::optional<Item> Pop(std::size_t* left = nullptr) {
    std::lock_guard lock(lock_);
    if (left) *left = 0;
    if (items_.empty()) return std::nullopt;
    Waiting first = std::move(items_.front());
    items_.pop_front();
    cost_ -= first.cost;
    if (left) *left = items_.size();
    return std::move(first.item);
  }

  // Drops the waiting items and the partial bytes; a broken stream stays broken.
  void Clear() {
    std::lock_guard lock(lock_);
    ClearLocked();
  }
  // A new connection's stream: no partial bytes of the old one, not broken.
  // Items already waiting stay.
  void NewStream() {
    std::lock_guard lock(lock_);
    cutter_.Clear();
    broken_ = false;
  }

  bool Broken() const {
    std::lock_guard lock(lock_);
    return broken_;
  }
  std::size_t Size() const {
    std::lock_guard lock(lock_);
    return items_.size();
  }
  // What the waiting items cost, as the bound counts it.
  std::size_t Cost() const {
    std::lock_guard lock(lock_);
    return cost_;
  }
  std::size_t Buffered() const {
    std::lock_guard lock(lock_);
    return cutter_.Buffered();
  }
  std::uint64_t Received() const {
    std::lock_guard lock(lock_);
    return received_;
  }
  // Until `total` bytes have been received, or `limit` passes; answers whether they have.
  bool WaitForReceived(std::uint64_t total, std::chrono::milliseconds limit) const {
    std::unique_lock lock(lock_);
    return receivedChanged_.wait_for(lock, limit, [&] { return received_ >= total; });
  }

 private:
  // Each item keeps the cost it was counted at: whatever happens to it while
  // it waits, taking it out gives back exactly that.
  struct Waiting {
    Item item;
    std::size_t cost;
  };

  void Add(Item item) {
    const std::size_t cost = Cutter::Cost(item);
    cost_ += cost;
    items_.push_back(Waiting{std::move(item), cost});
  }
  bool Over() const { return cost_ > limits_.maxCost || items_.size() > limits_.maxItems; }
  void ClearLocked() {
    cutter_.Clear();
    items_.clear();
    cost_ = 0;
  }
  void Break(const std::string& reason) {
    platform::Log::Error(reason);
    ClearLocked();
    broken_ = true;
  }

  const Limits limits_;
  mutable std::mutex lock_;
  mutable std::condition_variable receivedChanged_;
  Cutter cutter_;
  std::deque<Waiting> items_;
  std::deque<Item> cut_;  // what one chunk completed, before it is counted
  std::size_t cost_ = 0;
  std::uint64_t received_ = 0;
  bool broken_ = false;
};
