#pragma once

#include "platform/runtime/Delegate.h"
#include "platform/runtime/Value.h"

// What a socket client (WGSocketNew) calls on its owner. Received bytes come
// on the client's I/O thread; connection changes on the main thread, from the
// client's hand-off step that the owner runs once a frame.
class WGISocket {
 public:
  virtual ~WGISocket() = default;

  // One received chunk, unframed, as a fresh copy. I/O thread: lock what it fills.
  virtual void receiveData(const platform::ByteVector& data) = 0;
  // The hand-off saw the connection made.
  virtual void socketConnected() = 0;
  // The hand-off saw the connection dropped or fail.
  virtual void scoketDiconnected() = 0;
  // Never called; owners keep it empty.
  virtual void socketConnectFail() = 0;
};

// A connected or disconnected notification with nothing to carry.
using SocketEventHandler = platform::Delegate<void()>;
