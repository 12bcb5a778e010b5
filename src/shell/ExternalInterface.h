#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/host/AndroidHost.h"
#include "platform/runtime/Delegate.h"

// A one-shot reply handler: called once with the reply's data text.
using ExternalInterfaceCallback = platform::Delegate<void(const std::string&)>;

// The numbered command channel to the Android host. A command goes out with a
// fresh call id; the host answers later, at most once per call, with the
// message "androidCallBack" to the hidden object "_EXTERN_AGENT", whose
// ExternalInterface component runs the handler kept under that id and forgets
// it. Main thread only: commands are sent from it and answers arrive on it.
class ExternalInterface : public platform::GameBehaviour {
  PLATFORM_CLASS("ExternalInterface")

 public:
  static constexpr std::string_view kAgentName = platform::AndroidHost::kBridgeObject;

  // Command numbers. Host code sends 2, 9, 14, 17, 18, 200 and 201; the
  // scripts send the others with payloads they agree on with the host.
  static constexpr int CMDID_APP_AND_IOS = 0;
  static constexpr int CMDID_APP_AND_IOS_FACEBOOK_LOGIN = 1;
  static constexpr int CMDID_APP_AND_IOS_FACEBOOK_INVITE_ALL = 2;
  static constexpr int CMDID_APP_AND_IOS_FACEBOOK_INVITE = 3;
  static constexpr int CMDID_APP_AND_IOS_FACEBOOK_SEND_FEED = 4;
  static constexpr int CMDID_APP_AND_IOS_UPLOAD_PICTURE = 5;
  static constexpr int CMDID_APP_AND_IOS_GET_IAP_LIST = 6;
  static constexpr int CMDID_APP_AND_IOS_PAY_ITEM = 7;
  static constexpr int CMDID_APP_AND_IOS_PAY_ITEM_CHECK = 8;
  static constexpr int CMDID_APP_AND_IOS_STAT = 9;
  static constexpr int CMDID_APP_AND_IOS_QQ_LOGIN = 10;
  static constexpr int CMDID_APP_AND_IOS_QQ_INVITE = 11;
  static constexpr int CMDID_APP_AND_IOS_QQ_QZONE_SHARE = 12;
  static constexpr int CMDID_APP_AND_IOS_QQ_WEIBO_SHARE = 13;
  static constexpr int CMDID_APP_AND_IOS_GET_CURRENT_LOCAL_COUNTRY = 14;
  static constexpr int CMDID_APP_AND_IOS_SV_HUD_SHOW = 15;
  static constexpr int CMDID_APP_AND_IOS_SV_HUD_DISMISS = 16;
  static constexpr int CMDID_APP_AND_IOS_APPURL_CHECK = 17;
  static constexpr int CMDID_APP_AND_IOS_RUN_APP = 18;
  static constexpr int CMDID_APP_AND_IOS_RATE_APP = 30;
  static constexpr int CMDID_APP_AND_IOS_CALL_ADDTHIS = 37;
  static constexpr int CMDID_APP_AND_IOS_PUSH_TAG = 40;
  static constexpr int CMDID_APP_AND_IOS_FACEBOOK_LOGOUT = 45;
  static constexpr int CMDID_APP_AND_IOS_QQ_LOGOUT = 46;
  static constexpr int CMD_APP_AF_REGISTRATION = 47;
  static constexpr int CMD_APP_AF_PURCHASE = 48;
  static constexpr int CMD_APP_AF_GAME_ROUNDS = 49;
  static constexpr int CMDID_APP_AND_IOS_ALIPAY = 150;
  static constexpr int CMDID_SHOW_APP_PAGE = 200;
  static constexpr int CMDID_APP_AND_PERMISSION_REQUEST = 201;

  // Text constants for the scripts.
  static constexpr const char* CMD_APP_AND_IOS_FACEBOOK_LOGIN = "facebooklogin";
  static constexpr const char* CMD_APP_AND_IOS_FACEBOOK_INVITE_ALL = "inviteall";
  static constexpr const char* CMD_APP_AND_IOS_FACEBOOK_INVITE = "invite";
  static constexpr const char* CMD_APP_AND_IOS_FACEBOOK_SEND_FEED = "publish_feed";
  static constexpr const char* AF_REGISTRATION = "registration";
  static constexpr const char* AF_PURCHASE = "purchase";
  static constexpr const char* AF_GAME_ROUNDS = "rounds";

  // Script state that nothing in the client reads.
  static bool isInited;
  static std::optional<std::string> m_bundleVersion;
  static std::optional<std::string> m_openid;

  // Last call id handed out; ids are 1, 2, 3 ... and never reused.
  static std::int32_t idcount;
  // Pending reply handlers by call id (an entry may hold no handler).
  static std::map<std::int32_t, ExternalInterfaceCallback> cmdTable;
  // The bridge object.
  static platform::Handle<platform::GameObject> mInstance;

  // Sends one command. The log line carries the data only as its length
  // unless debug logging is on: commands can carry tokens and passwords.
  static void callExtern(int cmd, ExternalInterfaceCallback handler, const std::string& data);
  static void callExtern(int cmd, ExternalInterfaceCallback handler) { callExtern(cmd, std::move(handler), ""); }
  static void callExtern(int cmd, const std::string& data) { callExtern(cmd, nullptr, data); }

  // Makes sure "_EXTERN_AGENT" exists with its component, kept across scene loads.
  static void checkAgent();

  // The reply path: runs and forgets the handler kept under `cmdid`; an id
  // without an entry does nothing.
  static void iosCallBack(std::int32_t cmdid, const std::string& data);

  // The platform's unique identifier of this device.
  static std::string VornoUDID();
  // The package name as the host's helper gives it (not a device number).
  static std::optional<std::string> getIMEI();
  // The host helper's digest of `content`.
  static std::optional<std::string> encryptSHA(const std::string& content);
  // Puts `text` on the clipboard through the host; without an activity
  // nothing happens.
  static void CopyToClipboard(const std::string& text);

  // Push alias := alias (request 1), tags := [language, version with "_" for
  // ".", platform] (request 2).
  static void SetPushAliasAndTags(const std::string& alias, const std::string& language,
                                   const std::string& platformName, std::string version);
  // Does nothing.
  static void sendPush(const std::string& text);
  // Logs that a push finished; nothing else.
  static void FinishPush(const std::string& text);

  // The saved setting "ver_and_vercode": the installed version name + "." +
  // version code of the last good start, written back by the scripts.
  static constexpr const char* kVersionStampKey = "ver_and_vercode";
  // The installed version name + "." + version code, as the host reports them.
  static std::string InstalledVersionStamp();
  // False when the saved stamp equals the installed one; otherwise deletes
  // the data folder and returns true (also when the delete failed).
  static bool needClearData();
  // Saves the installed stamp, and the store at once.
  static void refreshVerInfo();
  // Deletes the data folder with everything in it. Only the folder the
  // client was given is touched, whatever the configuration's app name says;
  // a failure is logged and swallowed. True when the folder is gone.
  static bool clearCanche();

  // Host message: the JSON text {"cmdid": number, "data": text}. Anything
  // else is dropped.
  void androidCallBack(const std::string& json);
  // Host message: the JSON text {"status": text}; the text "0" announces a
  // completed payment. Anything else does nothing.
  void PayNotificationCallBack(const std::string& json);
  // Whether a payment notice's text announces a completed payment: a JSON
  // object whose "status" is the text "0" (a number 0 is not).
  static bool IsPaymentCompleted(const std::string& json);

  void Awake() override;

 private:
  // What the other platform's native side would call; kept for parity, not
  // reached from here.
  static std::string _GetVornoUDID(const std::string& idstr);
  static std::string _GetOpenUDID();
  static std::optional<std::string> _GetCFBundleID();
  static std::optional<std::string> _GetVersion();
};
