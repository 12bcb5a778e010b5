#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The phone's host: the activity's bridge method, static calls into the
// maker's Java helper, and facts about the installed package. The client
// runs as the phone build does, so this is always present; on this machine a
// Linux implementation answers what it can, and tests install a scripted one.
class AndroidHost {
 public:
  // The app's Java helper class with the package and version getters
  // ("getPackageName", "getVersionName", "getVersionCode", "getNewId"), the
  // text digest ("encryptSHA") and the login signature ("vornoLoginEncode").
  static constexpr std::string_view kHelperClass = "riz.ozuzozave.dozid.UdidodidUzoz";
  // The hidden scene object the host answers through, and the message that
  // carries an answer: {"cmdid": call id as a number, "data": reply text}.
  static constexpr std::string_view kBridgeObject = "_EXTERN_AGENT";
  static constexpr std::string_view kReplyMethod = "androidCallBack";
  // The class without package whose objects put text on the clipboard.
  static constexpr std::string_view kClipboardClass = "ClipboardTools";

  virtual ~AndroidHost() = default;

  // The activity's bridge method: a numbered command, its call id and data text.
  virtual void CallActivity(int command, int callId, const std::string& data) = 0;
  // Another method of the activity, taking texts and answering nothing
  // ("startFeedbackWebView" with a page address opens it in a native web view).
  // A host without such methods drops the call.
  virtual void CallActivityMethod(std::string_view /*method*/, std::span<const std::string> /*args*/) {}

  // A static method of a Java helper class taking and returning texts; nothing
  // when the class or the method is not there.
  virtual std::optional<std::string> CallHelperStatic(std::string_view className, std::string_view method,
                                                      std::span<const std::string> args) = 0;

  // Makes an object of the Java class `className` without constructor
  // arguments and calls its `method` with the current activity followed by
  // `args` ("ClipboardTools".copyTextToClipboard(activity, text)). A host
  // without such a class drops the call.
  virtual void CallWithActivity(std::string_view /*className*/, std::string_view /*method*/,
                                std::span<const std::string> /*args*/) {}
  // Whether there is a current activity to call into.
  virtual bool HasActivity() { return true; }

  // The device's model as the system names it; empty when it names none.
  virtual std::string DeviceModel() { return {}; }
  // The platform's unique identifier of this device; empty when it has none.
  virtual std::string DeviceId() { return {}; }

  // How the internet is reachable now, as the system reports it.
  enum class Reachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };
  virtual Reachability InternetReachability() { return Reachability::NotReachable; }
  // Hands a web address (http or https) to the system's URL opener; false
  // when it was refused or could not be handed over.
  virtual bool OpenURL(const std::string& /*url*/) { return false; }

  // The process-wide host (the Linux one unless another was installed).
  // Installing another invalidates references taken from earlier calls;
  // installing null goes back to the Linux host. Main thread only.
  static AndroidHost& Current();
  static void SetCurrent(std::shared_ptr<AndroidHost> host);

 protected:
  // Answers call `callId` the way the Java side does: the reply message to
  // the bridge object, delivered on the main thread during the next frame.
  static void SendReply(int callId, std::string_view data);
};

}  // namespace platform
