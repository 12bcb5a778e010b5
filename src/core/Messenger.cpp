#include "core/Messenger.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <thread>

#include "core/MessengerHelper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace {

// The engine whose helper the bus is following, or null. Reset when that
// engine lets go of its services, so a later engine at the same address is
// still seen as new.
platform::Engine* followedEngine = nullptr;

// Per engine: the helper made for it. Made once per engine: a helper that
// died while its engine runs (the application quit, or its object was
// destroyed on purpose) is not replaced, the way the bus never replaces it in
// a single run; this also keeps the bus from building scene objects while an
// engine is tearing its scene down.
struct HelperSlot {
  platform::Engine* engine = nullptr;
  std::shared_ptr<MessengerHelper> helper;
  ~HelperSlot() {
    if (engine && engine == followedEngine) followedEngine = nullptr;
  }
};

// Event names are short texts, most of them sharing the prefix "ComEvent::";
// a word-at-a-time multiplicative hash is plenty for a table of a few dozen.
std::uint64_t HashName(std::string_view name) {
  constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = name.size() * k;
  const char* p = name.data();
  std::size_t n = name.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * k;
    h ^= h >> 29;
  }
  if (n > 0) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    h = (h ^ word) * k;
    h ^= h >> 29;
  }
  h ^= h >> 32;
  h *= k;
  return h ^ (h >> 29);
}

}  // namespace

// The table keeps its entries in the order their names were added, with an
// open-addressed index over them, so a lookup neither allocates nor divides.
// Names come and go rarely (the index is rebuilt then); they are looked up on
// every broadcast.
struct Messenger::State {
  struct Node {
    std::string name;
    std::uint64_t hash;
    Entry entry;
  };
  struct Slot {
    std::uint64_t hash = 0;
    Node* node = nullptr;
  };

  std::shared_ptr<MessengerHelper> messengerHelper;
  std::vector<std::unique_ptr<Node>> eventTable;
  std::vector<Slot> index;  // a power of two in size, at most half full
  std::vector<std::string> permanentMessages;
#ifndef NDEBUG
  std::thread::id mainThread = std::this_thread::get_id();
#endif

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

  Node& Add(std::string_view name) {
    eventTable.push_back(std::make_unique<Node>(Node{std::string(name), HashName(name), Entry{}}));
    Node& node = *eventTable.back();
    if (eventTable.size() * 2 > index.size()) {
      Reindex();
    } else {
      Place(node);
    }
    return node;
  }

  void Remove(const Node* node) {
    std::erase_if(eventTable, [&](const auto& held) { return held.get() == node; });
    Reindex();
  }

  void Reindex() {
    std::size_t size = 16;
    while (size < eventTable.size() * 2) size *= 2;
    index.assign(size, Slot{});
    for (const auto& node : eventTable) Place(*node);
  }

  void Place(Node& node) {
    const std::size_t mask = index.size() - 1;
    std::size_t i = node.hash & mask;
    while (index[i].node) i = (i + 1) & mask;
    index[i] = Slot{node.hash, &node};
  }
};

// Never destroyed: an engine (and so the helper's OnDisable) may outlive
// static destruction at exit.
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
  State& s = Shared();
  platform::Engine* engine = platform::Engine::Current();
  if (engine == followedEngine) return s;
  followedEngine = engine;
  if (!engine) {
    s.messengerHelper.reset();
    return s;
  }
  HelperSlot& slot = engine->Service<HelperSlot>();
  if (!slot.engine) {
    slot.engine = engine;
    auto object = platform::GameObject::Create("MessengerHelper");
    slot.helper = object->AddComponent<MessengerHelper>();
  }
  s.messengerHelper = slot.helper;
  return s;
}

Messenger::Entry* Messenger::FindEntry(std::string_view eventType) {
  State::Node* node = Use().Find(eventType);
  return node ? &node->entry : nullptr;
}

Messenger::Entry& Messenger::AddingEntry(std::string_view eventType, const Signature& signature) {
  State& s = Use();
  State::Node* node = s.Find(eventType);
  Entry& entry = node ? node->entry : s.Add(eventType).entry;
  if (entry.signature && entry.signature != &signature) {
    throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                            std::string(eventType) + ". Current listeners have type " +
                            std::string(entry.signature->typeName) + " and listener being added has type " +
                            std::string(signature.typeName));
  }
  return entry;
}

Messenger::Entry& Messenger::RemovingEntry(std::string_view eventType, const Signature& signature) {
  State::Node* node = Use().Find(eventType);
  if (!node) {
    throw ListenerException("Attempting to remove listener for type \"" + std::string(eventType) +
                            "\" but Messenger doesn't know about this event type.");
  }
  Entry& entry = node->entry;
  if (!entry.signature) {
    throw ListenerException("Attempting to remove listener with for event type \"" + std::string(eventType) +
                            "\" but current listener is null.");
  }
  if (entry.signature != &signature) {
    throw ListenerException("Attempting to remove listener with inconsistent signature for event type " +
                            std::string(eventType) + ". Current listeners have type " +
                            std::string(entry.signature->typeName) + " and listener being removed has type " +
                            std::string(signature.typeName));
  }
  return entry;
}

void Messenger::OnListenerRemoved(std::string_view eventType) {
  State& s = Use();
  const State::Node* node = s.Find(eventType);
  if (node && !node->entry.listeners) s.Remove(node);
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
  std::erase_if(s.eventTable, [&](const auto& node) {
    return std::find(permanent.begin(), permanent.end(), node->name) == permanent.end();
  });
  s.Reindex();
}

void Messenger::PrintEventTable() {
  platform::Log::Info("\t\t\t=== MESSENGER PrintEventTable ===");
  for (const auto& node : Use().eventTable) {
    const std::string_view type = node->entry.signature ? node->entry.signature->typeName : std::string_view();
    platform::Log::Info("\t\t\t" + node->name + "\t\t" + std::string(type));
  }
  platform::Log::Info("\n");
}
