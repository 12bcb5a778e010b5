#pragma once

#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/AndroidHost.h"

namespace platform {

// A host that plays a script of canned replies and records every call, for
// tests that drive the client against a host of their choosing. Each queued
// reply to a command answers one call of it, in the order queued, through the
// same reply message the Java side sends, in the way its mode says: at once
// (delivered during the next frame), held until the test releases it, never,
// or the same reply sent twice (a host that answers a call again). A command
// with no reply left is recorded and not answered. Helper methods answer what
// was set for them, or nothing. Main thread only.
class ScriptedAndroidHost final : public AndroidHost {
 public:
  struct ActivityCall {
    int command;
    int callId;
    std::string data;
    friend bool operator==(const ActivityCall&, const ActivityCall&) = default;
  };
  struct MethodCall {
    std::string method;
    std::vector<std::string> args;
    friend bool operator==(const MethodCall&, const MethodCall&) = default;
  };
  struct HelperCall {
    std::string className;
    std::string method;
    std::vector<std::string> args;
    friend bool operator==(const HelperCall&, const HelperCall&) = default;
  };

  enum class ReplyMode { Now, Later, Never, Twice };

  void ReplyTo(int command, std::string reply, ReplyMode mode = ReplyMode::Now);
  // Sends every reply held back by ReplyMode::Later so far, in the order of
  // the calls; they arrive during the next frame. Returns how many.
  std::size_t ReleaseHeld();
  std::size_t HeldReplies() const { return held_.size(); }
  // Every later call of className.method answers `reply`; nothing: the method is missing.
  void SetHelper(std::string className, std::string method, std::optional<std::string> reply);
  // Every later call of className.method throws, as a host whose Java side fails.
  void FailHelper(std::string className, std::string method);
  void SetDeviceModel(std::string model) { deviceModel_ = std::move(model); }
  void SetDeviceId(std::string id) { deviceId_ = std::move(id); }
  void SetHasActivity(bool hasActivity) { hasActivity_ = hasActivity; }
  void SetReachability(Reachability reachability) { reachability_ = reachability; }

  void CallActivity(int command, int callId, const std::string& data) override;
  void CallActivityMethod(std::string_view method, std::span<const std::string> args) override;
  std::optional<std::string> CallHelperStatic(std::string_view className, std::string_view method,
                                              std::span<const std::string> args) override;
  void CallWithActivity(std::string_view className, std::string_view method,
                        std::span<const std::string> args) override;
  bool HasActivity() override { return hasActivity_; }
  std::string DeviceModel() override { return deviceModel_; }
  std::string DeviceId() override { return deviceId_; }
  Reachability InternetReachability() override { return reachability_; }
  // Records the address and accepts it.
  bool OpenURL(const std::string& url) override {
    openedUrls_.push_back(url);
    return true;
  }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  const std::vector<ActivityCall>& activityCalls() const { return activityCalls_; }
  const std::vector<MethodCall>& methodCalls() const { return methodCalls_; }
  const std::vector<HelperCall>& helperCalls() const { return helperCalls_; }
  // Calls made through CallWithActivity (className, method and the texts after the activity).
  const std::vector<HelperCall>& activityObjectCalls() const { return activityObjectCalls_; }
  // Replies still waiting for a call of `command`.
  std::size_t PendingReplies(int command) const;

 private:
  struct Reply {
    std::string text;
    ReplyMode mode;
  };
  std::map<int, std::deque<Reply>> replies_;
  std::vector<std::pair<int, std::string>> held_;  // call id, reply
  struct HelperAnswer {
    std::optional<std::string> reply;
    bool fails = false;
  };
  std::map<std::pair<std::string, std::string>, HelperAnswer, std::less<>> helpers_;
  std::vector<ActivityCall> activityCalls_;
  std::vector<MethodCall> methodCalls_;
  std::vector<HelperCall> helperCalls_;
  std::vector<HelperCall> activityObjectCalls_;
  std::string deviceModel_;
  std::string deviceId_;
  bool hasActivity_ = true;
  Reachability reachability_ = Reachability::NotReachable;
  std::vector<std::string> openedUrls_;
};

}  // namespace platform
