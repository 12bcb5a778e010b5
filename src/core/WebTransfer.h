#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/HostObject.h"

class Util;

// The handle the scripts get for one web transfer started by Util.SendRequest
// or Util.DownLoad, to watch and cancel it. The scripts know it as the
// platform's plain web client class, "WebClient".
class WebTransfer : public platform::HostObject {
  PLATFORM_CLASS("WebClient")

 public:
  const std::string& contentType() const { return contentType_; }
  const std::string& encoding() const { return encoding_; }
  // Until the completion has been delivered.
  bool IsBusy() const { return busy_; }
  // Stops the transfer; its completion reports it cancelled on the next frame.
  void CancelAsync();

 private:
  friend class Util;
  int id_ = 0;
  bool busy_ = true;
  std::string contentType_;
  std::string encoding_ = "utf-8";
};
