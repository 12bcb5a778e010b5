#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Callback.h"

// The process-wide publish/subscribe bus shared by the host's components and
// the scripts. Listeners register under an event name with a fixed argument
// signature (one of the five Callback forms); a broadcast under that name
// calls every listener at once, on the caller's thread, in registration order.
//
// Main thread only: there is no lock. A listener may add or remove listeners
// while a broadcast runs; the running broadcast keeps calling the list that
// existed when it started. Whatever a listener throws ends the broadcast and
// passes to the broadcaster.
//
// The bus keeps a scene object "MessengerHelper" alive across scene loads; when
// that object goes away (it is destroyed when the application quits, and with
// its engine) every event that was not marked permanent is dropped.
class Messenger {
 public:
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  Messenger() = delete;

  // Appends `handler` to the listeners of `eventType`; adding one listener
  // twice makes it run twice. The signature is the handler's own type, e.g.
  // AddListener(ComEvent::GAME_SOCKET_SEND_MESSAGE, Callback<platform::Value>::Bind(self, &C::Send)). A null handler is ignored and leaves the table
  // as it was. Throws ListenerException when the event's listeners have
  // another signature.
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void AddListener(std::string_view eventType, const Callback<Ts...>& handler) {
    if (!handler) return;
    Entry& entry = AddingEntry(eventType, kSignature<Ts...>);
    auto list = std::make_shared<std::vector<Callback<Ts...>>>();
    if (entry.listeners) {
      const auto& current = ListOf<Ts...>(entry);
      list->reserve(current.size() + 1);
      list->assign(current.begin(), current.end());
    }
    list->push_back(handler);
    entry.signature = &kSignature<Ts...>;
    entry.listeners = std::move(list);
  }

  // Removes the last registration equal to `handler` (same receiver, same
  // function); nothing when none is. Throws ListenerException for an unknown
  // name, a name without listeners, or another signature, also for a null
  // handler, which otherwise does nothing.
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void RemoveListener(std::string_view eventType, const Callback<Ts...>& handler) {
    Entry& entry = RemovingEntry(eventType, kSignature<Ts...>);
    if (!handler) return;
    const auto& current = ListOf<Ts...>(entry);
    for (auto it = current.rbegin(); it != current.rend(); ++it) {
      if (!(*it == handler)) continue;
      if (current.size() == 1) {
        entry.signature = nullptr;
        entry.listeners.reset();
      } else {
        auto list = std::make_shared<std::vector<Callback<Ts...>>>();
        list->reserve(current.size() - 1);
        const auto at = std::next(it).base();
        list->insert(list->end(), current.begin(), at);
        list->insert(list->end(), std::next(at), current.end());
        entry.listeners = std::move(list);
      }
      break;
    }
    OnListenerRemoved(eventType);
  }

  // Calls every listener of `eventType` with `args`, synchronously. The
  // signature is the argument types as written (deduced, or given as template
  // arguments): broadcasting an int to Callback<platform::Value> listeners is
  // a mismatch and throws BroadcastException without calling anyone. A name
  // nobody listens to is ignored.
  template <class... Ts>
    requires(sizeof...(Ts) <= 4)
  static void Broadcast(std::string_view eventType, const Ts&... args) {
    using Listener = Callback<BusArg<Ts>...>;
    OnBroadcasting(eventType);
    const Entry* entry = FindEntry(eventType);
    if (!entry) return;
    if (entry->signature != &kSignature<BusArg<Ts>...>) throw CreateBroadcastSignatureException(eventType);
    // The snapshot keeps this list alive whatever the listeners do to the table.
    const auto snapshot = std::static_pointer_cast<const std::vector<Listener>>(entry->listeners);
    for (const Listener& listener : *snapshot) listener(args...);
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
    AddingEntry(eventType, kSignature<Ts...>);
  }
  // Removing: throws ListenerException for an unknown name, an entry without
  // listeners, or another signature.
  template <class... Ts>
  static void OnListenerRemoving(std::string_view eventType, const Callback<Ts...>& /*listenerBeingRemoved*/) {
    RemovingEntry(eventType, kSignature<Ts...>);
  }
  // Removed: drops the name once it has no listeners left.
  static void OnListenerRemoved(std::string_view eventType);
  static void OnBroadcasting(std::string_view /*eventType*/) {}
  // The error of a mismatched broadcast, returned rather than thrown.
  static BroadcastException CreateBroadcastSignatureException(std::string_view eventType);

 private:
  struct State;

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

  struct Entry {
    const Signature* signature = nullptr;   // null while the entry has no listeners
    std::shared_ptr<const void> listeners;  // a const std::vector<Callback<...>> of that signature; never empty
  };

  template <class... Ts>
  static const std::vector<Callback<Ts...>>& ListOf(const Entry& entry) {
    return *static_cast<const std::vector<Callback<Ts...>>*>(entry.listeners.get());
  }

  static Entry* FindEntry(std::string_view eventType);
  static Entry& AddingEntry(std::string_view eventType, const Signature& signature);
  static Entry& RemovingEntry(std::string_view eventType, const Signature& signature);
  static State& Shared();
  static State& Use();  // Shared(), after following the running engine
};
