#include "core/Messenger.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/MessengerHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace {

// Event names are short texts, most of them sharing the prefix "ComEvent::";
// a word-at-a-time multiplicative hash is plenty for a table of a few dozen.
std::uint64_t HashName(std::string_view name) {
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = name.size() * k;
  const char* p = name.data();
  std::size_t n = name.size();
  auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * k;
    h ^= h >> 29;
  };
  for (; n > 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    mix(word);
  }
  std::uint64_t word = 0;
  if (name.size() >= 8) {
    std::memcpy(&word, name.data() + name.size() - 8, 8);  // the last eight, overlapping
  } else {
    for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  mix(word);
  h ^= h >> 32;
  h *= k;
  return h ^ (h >> 29);
}

}  // namespace

// Per engine: the helper made for it. Made once per engine: a helper that
// died while its engine runs (the application quit, or its object was
// destroyed on purpose) is not replaced, the way the bus never replaces it in
// a single run; this also keeps the bus from building scene objects while an
// engine is tearing its scene down. Its end lets the bus see a later engine
// at the same address as new.
struct Messenger::HelperSlot {
  platform::Engine* engine = nullptr;
  std::shared_ptr<MessengerHelper> helper;
  ~HelperSlot() {
    if (engine && engine == Messenger::followed_) Messenger::followed_ = nullptr;
  }
};

// Every name the bus has met and still needs: the names with an entry, and
// those an Event names. An open-addressed index over them keeps a lookup free
// of allocation and division. Names without an entry and without an Event
// are dropped in batches, so a script that makes names per object does not
// grow the table for ever.
struct Messenger::State {
  struct Slot {
    std::uint64_t hash = 0;
    Node* node = nullptr;
  };

  std::shared_ptr<MessengerHelper> messengerHelper;
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<Slot> index;  // a power of two in size, at most half full
  std::vector<std::string> permanentMessages;
  std::uint64_t entriesMade = 0;
  std::size_t idle = 0;  // nodes without an entry
#ifndef NDEBUG
  std::thread::id mainThread = std::this_thread::get_id();
#endif

  // Fills the recent slot of the name when it is known.
  Node* Lookup(std::string_view name) {
    Node* node = Find(name);
    if (node) RecentSlot(name) = Recent{name.data(), name.size(), node};
    return node;
  }

  Node* Find(std::string_view name) const {
    if (index.empty()) return nullptr;
    const std::uint64_t hash = HashName(name);
    const std::size_t mask = index.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = index[i];
      if (!slot.node) return nullptr;
      if (slot.hash == hash && slot.node->name == name) return slot.node;
    }
  }

  Node& FindOrAdd(std::string_view name) {
    if (Node* node = Find(name)) return *node;
    auto made = std::make_unique<Node>();
    made->name = std::string(name);
    made->hash = HashName(name);
    Node& node = *made;
    nodes.push_back(std::move(made));
    ++idle;
    if (nodes.size() * 2 > index.size()) {
      Reindex();
    } else {
      Place(node);
    }
    return node;
  }

  void Reindex() {
    std::size_t size = 16;
    while (size < nodes.size() * 2) size *= 2;
    index.assign(size, Slot{});
    for (const auto& node : nodes) Place(*node);
  }

  void Place(Node& node) {
    const std::size_t mask = index.size() - 1;
    std::size_t i = node.hash & mask;
    while (index[i].node) i = (i + 1) & mask;
    index[i] = Slot{node.hash, &node};
  }

  void MakeEntry(Node& node) {
    node.present = true;
    node.order = ++entriesMade;
    --idle;
  }

  // Drops the entry; the node stays while an Event names it.
  void DropEntry(Node& node) {
    if (node.list) ReleaseListenerList(node.list);  // a running broadcast keeps its own count
    node.list = nullptr;
    node.signature = nullptr;
    node.present = false;
    ++idle;
  }

  void SweepIdle() {
    if (idle < 32 || idle * 2 < nodes.size()) return;
    for (Recent& r : recent_) r = Recent{};
    std::erase_if(nodes, [](const auto& node) { return !node->present && node->handles == 0; });
    idle = static_cast<std::size_t>(
        std::count_if(nodes.begin(), nodes.end(), [](const auto& node) { return !node->present; }));
    Reindex();
  }
};

// Never destroyed: an engine (and so the helper's OnDisable) may outlive
// static destruction at exit, and Events may be destroyed after it.
Messenger::State& Messenger::Shared() {
  static State* const state = new State;
#ifndef NDEBUG
  assert(std::this_thread::get_id() == state->mainThread && "the event bus is main-thread only");
#endif
  return *state;
}

// The helper follows the running engine: tests (and a restarted app) make and
// drop engines, so on its first use under a new current engine the bus makes
// that engine's "MessengerHelper" object, whose going (with its engine at the
// latest) empties the table.
Messenger::State& Messenger::Use() {
  if (platform::Engine::Current() != followed_) Follow();
  return Shared();
}

void Messenger::Follow() {
  State& s = Shared();
  platform::Engine* engine = platform::Engine::Current();
  if (engine == followed_) return;
  followed_ = engine;
  if (!engine) {
    s.messengerHelper.reset();
    return;
  }
  HelperSlot& slot = engine->Service<HelperSlot>();
  if (!slot.engine) {
    slot.engine = engine;
    auto object = platform::GameObject::Create("MessengerHelper");
    slot.helper = object->AddComponent<MessengerHelper>();
  }
  s.messengerHelper = slot.helper;
}

// ---- Event ------------------------------------------------------------------

Messenger::Event::Event(std::string_view name) : node_(&Shared().FindOrAdd(name)) { ++node_->handles; }
Messenger::Event::Event(const Event& other) : node_(other.node_) { ++node_->handles; }
Messenger::Event& Messenger::Event::operator=(const Event& other) {
  ++other.node_->handles;
  --node_->handles;
  node_ = other.node_;
  return *this;
}
Messenger::Event::~Event() { --node_->handles; }
std::string_view Messenger::Event::name() const { return node_->name; }

// ---- The steps ----------------------------------------------------------------

Messenger::Node* Messenger::FindNode(std::string_view eventType) { return Shared().Lookup(eventType); }

Messenger::Node& Messenger::AddingNode(std::string_view eventType, const Signature& signature) {
  State& s = Use();
  Node* node = Recall(eventType);
  return AddingNode(node ? *node : s.FindOrAdd(eventType), signature);
}

Messenger::Node& Messenger::AddingNode(Node& node, const Signature& signature) {
  State& s = Use();
  if (!node.present) s.MakeEntry(node);
  if (node.signature && node.signature != &signature) {
    throw ListenerException("Attempting to add listener with inconsistent signature for event type " + node.name +
                            ". Current listeners have type " + std::string(node.signature->typeName) +
                            " and listener being added has type " + std::string(signature.typeName));
  }
  return node;
}

Messenger::Node& Messenger::RemovingNode(std::string_view eventType, const Signature& signature) {
  Use();
  Node* node = Recall(eventType);
  if (!node || !node->present) {
    throw ListenerException("Attempting to remove listener for type \"" + std::string(eventType) +
                            "\" but Messenger doesn't know about this event type.");
  }
  return RemovingNode(*node, signature);
}

Messenger::Node& Messenger::RemovingNode(Node& node, const Signature& signature) {
  Use();
  if (!node.present) {
    throw ListenerException("Attempting to remove listener for type \"" + node.name +
                            "\" but Messenger doesn't know about this event type.");
  }
  if (!node.signature) {
    throw ListenerException("Attempting to remove listener with for event type \"" + node.name +
                            "\" but current listener is null.");
  }
  if (node.signature != &signature) {
    throw ListenerException("Attempting to remove listener with inconsistent signature for event type " + node.name +
                            ". Current listeners have type " + std::string(node.signature->typeName) +
                            " and listener being removed has type " + std::string(signature.typeName));
  }
  return node;
}

void Messenger::Emptied(Node& node) {
  State& s = Shared();
  s.DropEntry(node);
  s.SweepIdle();
}

void Messenger::OnListenerRemoved(std::string_view eventType) {
  State& s = Use();
  Node* node = s.Find(eventType);
  if (node && node->present && !node->list) {
    s.DropEntry(*node);
    s.SweepIdle();
  }
}

Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(std::string_view eventType) {
  return BroadcastException("Broadcasting message \"" + std::string(eventType) +
                            "\" but listeners have a different signature than the broadcaster.");
}

void Messenger::MarkAsPermanent(std::string_view eventType) { Use().permanentMessages.emplace_back(eventType); }

void Messenger::Cleanup() {
  // Runs from the helper's OnDisable, also while an engine tears its scene
  // down, so it does not follow the engine (that could build a new helper).
  State& s = Shared();
  const auto& permanent = s.permanentMessages;
  for (const auto& node : s.nodes) {
    if (!node->present || std::find(permanent.begin(), permanent.end(), node->name) != permanent.end()) continue;
    s.DropEntry(*node);
  }
  s.SweepIdle();
}

void Messenger::PrintEventTable() {
  std::vector<const Node*> entries;
  for (const auto& node : Use().nodes) {
    if (node->present) entries.push_back(node.get());
  }
  std::sort(entries.begin(), entries.end(), [](const Node* a, const Node* b) { return a->order < b->order; });
  platform::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
  for (const Node* node : entries) {
    const std::string_view type = node->signature ? node->signature->typeName : std::string_view();
    platform::Log::Info("\t\t\t" + node->name + "\t\t" + std::string(type));
  }
  platform::Log::Info("\n");
}
