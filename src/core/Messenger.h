#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/Callback.h"
#include "core/ListenerList.h"
#include "platform/engine/Engine.h"

// The process-wide publish/subscribe bus shared by the host's components and
// the scripts. Listeners register under an event name with a fixed argument
// signature (one of the five Callback forms); a broadcast under that name
// calls every listener at once, on the caller's thread, in registration order.
//
// Main thread only: there is no lock. A listener may add or remove listeners
// while a broadcast runs; the running broadcast keeps calling the list that
// existed when it started (the change goes to a copy of the list, made only
// then). Whatever a listener throws ends the broadcast and passes to the
// broadcaster.
//
// Every operation takes the event by name, or by a Messenger::Event the
// caller keeps: the name resolved once, so a per-frame broadcaster looks
// nothing up.
//
// The bus keeps a scene object "MessengerHelper" alive across scene loads; when
// that object goes away (it is destroyed when the application quits, and with
// its engine) every event that was not marked permanent is dropped.
class Messenger {
  struct Node;

 public:
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // An event name resolved to its place in the table, for callers that use
  // one event again and again. It stays valid whatever happens to the
  // event's entry (its last listener removed, Cleanup): it names the event,
  // not its current listeners.
  class Event {
   public:
    explicit Event(std::string_view name);
    Event(const Event& other);
    Event& operator=(const Event& other);
    ~Event();
    std::string_view name() const;

   private:
    friend class Messenger;
    Node* node_;
  };

  Messenger() = delete;

  // Appends `handler` to the listeners of `eventType`; adding one listener
  // twice makes it run twice. The signature is the handler's own type, e.g.
  // AddListener(ComEvent::GAME_SOCKET_SEND_MESSAGE, Callback<platform::Value>::Bind(self, &C::Send)).
  // A null handler is ignored and leaves the table as it was. Throws
  // ListenerException when the event's listeners have another signature.
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void AddListener(std::string_view eventType, const Callback<Ts...>& handler) {
    if (handler) Add(AddingNode(eventType, kSignature<Ts...>), handler);
  }
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void AddListener(const Event& event, const Callback<Ts...>& handler) {
    if (handler) Add(AddingNode(*event.node_, kSignature<Ts...>), handler);
  }

  // Removes the last registration equal to `handler` (same receiver, same
  // function); nothing when none is. Throws ListenerException for an unknown
  // name, a name without listeners, or another signature, also for a null
  // handler, which otherwise does nothing.
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void RemoveListener(std::string_view eventType, const Callback<Ts...>& handler) {
    Node& node = RemovingNode(eventType, kSignature<Ts...>);
    if (handler) Remove(node, handler);
  }
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void RemoveListener(const Event& event, const Callback<Ts...>& handler) {
    Node& node = RemovingNode(*event.node_, kSignature<Ts...>);
    if (handler) Remove(node, handler);
  }

  // Calls every listener of `eventType` with `args`, synchronously. The
  // signature is the argument types as written (deduced, or given as template
  // arguments): broadcasting an int to Callback<platform::Value> listeners is
  // a mismatch and throws BroadcastException without calling anyone. A name
  // nobody listens to is ignored.
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void Broadcast(std::string_view eventType, const Ts&... args) {
    OnBroadcasting(eventType);
    if (platform::Engine::Current() != followed_) Follow();
    if (const Node* node = Recall(eventType)) Deliver<BusArg<Ts>...>(*node, args...);
  }
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void Broadcast(const Event& event, const Ts&... args) {
    if (platform::Engine::Current() != followed_) Follow();
    Deliver<BusArg<Ts>...>(*event.node_, args...);
  }

  // A broadcast whose caller calls each listener itself: `call(listener)`
  // for every listener of Callback<Ts...> under `eventType`, in order, over
  // the list as it stood when the walk began (as Broadcast does). For a
  // caller that can reach some listeners more directly than through their
  // arguments as values (a script broadcasting to script functions).
  template <class... Ts, class Call>
    requires(sizeof...(Ts) <= 4)
  static void BroadcastWith(std::string_view eventType, Call&& call) {
    OnBroadcasting(eventType);
    if (platform::Engine::Current() != followed_) Follow();
    if (const Node* node = Recall(eventType)) Walk<Ts...>(*node, call);
  }

  // Cleanup keeps the listeners of a permanent name. Duplicates are allowed.
  static void MarkAsPermanent(std::string_view eventType);
  // Drops every event whose name was not marked permanent.
  static void Cleanup();
  // Writes the table to the engine log, one line per event.
  static void PrintEventTable();

  // The steps of adding, removing and broadcasting, each on its own.
  // Adding: makes an entry with no listeners for a new name; throws
  // ListenerException when the current listeners have another signature.
  template <class... Ts>
  static void OnListenerAdding(std::string_view eventType, const Callback<Ts...>& /*listenerBeingAdded*/) {
    AddingNode(eventType, kSignature<Ts...>);
  }
  // Removing: throws ListenerException for an unknown name, an entry without
  // listeners, or another signature.
  template <class... Ts>
  static void OnListenerRemoving(std::string_view eventType, const Callback<Ts...>& /*listenerBeingRemoved*/) {
    RemovingNode(eventType, kSignature<Ts...>);
  }
  // Removed: drops the name once it has no listeners left.
  static void OnListenerRemoved(std::string_view eventType);
  static void OnBroadcasting(std::string_view /*eventType*/) {}
  // The error of a mismatched broadcast, returned rather than thrown.
  static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

 private:
  struct State;
  struct HelperSlot;

  // One per listener type; entries compare these by address, so a broadcast
  // checks its signature with one pointer comparison.
  struct Signature {
    std::string_view typeName;
  };
  template <class... Ts>
  static inline const Signature kSignature{CallbackTypeName<Ts...>()};

  // A text literal broadcast as an argument counts as a pointer, as it decays.
  template <class T>
  using BusArg = std::conditional_t<std::is_array_v<T> || std::is_function_v<T>, std::decay_t<T>, T>;

  // One event name. A node outlives its entry while an Event names it, so
  // `present` tells whether the table has the entry.
  struct Node {
    std::string name;
    std::uint64_t hash = 0;
    bool present = false;
    const Signature* signature = nullptr;  // null while the entry has no listeners
    ListenerListBase* list = nullptr;      // a ListenerList of that signature, one count held; never empty
    std::uint64_t order = 0;               // when the entry was made, for the table's order
    int handles = 0;                       // Events naming this node
  };

  // Walks the list the broadcast started with: a listener's change to the
  // entry goes to a copy, and this one lives until the walk ends. A node
  // without an entry has no signature, so one comparison serves both checks.
  template <class... Ls, class... Ts>
  static void Deliver(const Node& node, const Ts&... args) {
    Walk<Ls...>(node, [&args...](const Callback<Ls...>& listener) { listener(args...); });
  }
  template <class... Ls, class Call>
  static void Walk(const Node& node, Call&& call) {
    if (node.signature != &kSignature<Ls...>) [[unlikely]] {
      if (!node.present) return;
      throw CreateBroadcastSignatureException(node.name);
    }
    auto* list = static_cast<ListenerList<Ls...>*>(node.list);
    ++list->users;
    struct Walk {
      ListenerListBase* list;
      ~Walk() { ReleaseListenerList(list); }
    } walk{list};
    const auto& slots = list->slots();
    const std::size_t count = slots.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (slots[i]) call(slots[i]);
    }
  }

  // The node's list, ready to change: a copy when a broadcast is walking it.
  template <class... Ts>
  static ListenerList<Ts...>& Writable(Node& node) {
    auto* list = static_cast<ListenerList<Ts...>*>(node.list);
    if (!list) {
      list = new ListenerList<Ts...>();
      node.list = list;
      node.signature = &kSignature<Ts...>;
    } else if (list->users > 1) {
      auto* copy = new ListenerList<Ts...>(*list);
      ReleaseListenerList(list);
      node.list = copy;
      list = copy;
    }
    return *list;
  }

  template <class... Ts>
  static void Add(Node& node, const Callback<Ts...>& handler) {
    Writable<Ts...>(node).Add(handler);
  }

  template <class... Ts>
  static void Remove(Node& node, const Callback<Ts...>& handler) {
    auto* list = static_cast<ListenerList<Ts...>*>(node.list);
    // Nothing equal: nothing changes, not even a copy.
    if (list->users > 1 && !HasEqual(*list, handler)) return;
    ListenerList<Ts...>& writable = Writable<Ts...>(node);
    if (writable.RemoveLast(handler) && writable.size() == 0) Emptied(node);
  }

  template <class... Ts>
  static bool HasEqual(const ListenerList<Ts...>& list, const Callback<Ts...>& handler) {
    for (const auto& listener : list.slots()) {
      if (listener && listener == handler) return true;
    }
    return false;
  }

  // The names last looked up, by address: host callers broadcast constants,
  // and the scripts' names are interned by Lua, so the same text comes back
  // at the same address. The content still decides a hit, so a reused
  // buffer is never misread; a hit hashes nothing.
  struct Recent {
    const char* data;
    std::size_t size;
    Node* node;
  };
  static constexpr std::size_t kRecent = 64;
  static inline Recent recent_[kRecent]{};
  static Recent& RecentSlot(std::string_view name) {
    return recent_[((reinterpret_cast<std::uintptr_t>(name.data()) >> 3) ^ name.size()) % kRecent];
  }
  static bool SameText(const char* a, const char* b, std::size_t n) {
    if (n < 8) {
      for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return false;
      }
      return true;
    }
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i + 8 < n; i += 8) differ |= Word(a + i) ^ Word(b + i);
    return (differ | (Word(a + n - 8) ^ Word(b + n - 8))) == 0;  // the last eight, overlapping
  }
  static std::uint64_t Word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
  }
  // The node of a name, or null: the recent slot, else the table (which fills the slot).
  static Node* Recall(std::string_view name) {
    const Recent& r = RecentSlot(name);
    if (r.data == name.data() && r.size == name.size() && r.node && SameText(r.node->name.data(), name.data(), name.size())) {
      return r.node;
    }
    return FindNode(name);
  }
  static Node* FindNode(std::string_view eventType);
  static Node& AddingNode(std::string_view eventType, const Signature& signature);
  static Node& AddingNode(Node& node, const Signature& signature);
  static Node& RemovingNode(std::string_view eventType, const Signature& signature);
  static Node& RemovingNode(Node& node, const Signature& signature);
  // The last listener went: the entry goes with it.
  static void Emptied(Node& node);
  static State& Shared();
  static State& Use();  // Shared(), after following the running engine
  static void Follow();

  // The engine whose helper the bus is following, or null.
  static inline platform::Engine* followed_ = nullptr;
};
