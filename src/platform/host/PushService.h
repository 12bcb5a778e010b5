#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The push SDK as the client uses it: an alias and a list of tags for this
// device, each set with the request sequence number the SDK reports back with.
class PushService {
 public:
  virtual ~PushService() = default;

  virtual void SetAlias(int sequence, const std::string& alias) = 0;
  virtual void SetTags(int sequence, const std::vector<std::string>& tags) = 0;

  // The process-wide service (the desktop one unless another was installed).
  // Installing another invalidates references taken from earlier calls;
  // installing null goes back to a fresh desktop service. Main thread only.
  static PushService& Current();
  static void SetCurrent(std::shared_ptr<PushService> service);
};

// A desktop has no push channel: the service keeps what was last set, so the
// rest of the client (and its tests) can see it, and sends nothing.
class DesktopPushService final : public PushService {
 public:
  void SetAlias(int sequence, const std::string& alias) override;
  void SetTags(int sequence, const std::vector<std::string>& tags) override;

  const std::string& alias() const { return alias_; }
  int aliasSequence() const { return aliasSequence_; }
  const std::vector<std::string>& tags() const { return tags_; }
  int tagsSequence() const { return tagsSequence_; }

 private:
  std::string alias_;
  int aliasSequence_ = 0;
  std::vector<std::string> tags_;
  int tagsSequence_ = 0;
};

}  // namespace platform
