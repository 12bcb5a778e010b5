/*
 * Carries numbered commands to the Android host and routes the answers back to the handlers
 * waiting for them. callExtern stores a handler in cmdTable under a fresh id, and the host's JSON
 * reply enters through androidCallBack, which hands id and data to iosCallBack to run that
 * handler. The agent object receives these messages, so checkAgent runs before a command leaves.
 * The rest covers payment notices, small host queries, push tags, and the version stamp that
 * decides whether the data folder is cleared.
 */
#include "shell/ExternalInterface.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/Debuger.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/host/AndroidHost.h"
#include "platform/host/HostMessages.h"
#include "platform/host/PushService.h"
#include "platform/runtime/Value.h"
#include "platform/runtime/ValueJson.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "shell/Global.h"
#include "shell/PackagedCopy.h"
#include "shell/WGTools.h"

// Raised before use, so starting from 0 the first command gets id 1.
std::int32_t ExternalInterface::idcount = 0;
std::map<std::int32_t, ExternalInterfaceCallback> ExternalInterface::cmdTable;
platform::Handle<platform::GameObject> ExternalInterface::mInstance;
bool ExternalInterface::isInited = false;
std::optional<std::string> ExternalInterface::m_bundleVersion;
std::optional<std::string> ExternalInterface::m_openid;

namespace {

// Command data and replies carry what the host was asked for (logins,
// purchases); the log shows it only while debug logging is on.
std::string Shown(const std::string& data) {
  // With debug logging off, a text of 12 bytes is shown as "<12 bytes>".
  if (Debuger::isOpenDebug) return data;
  std::string shown = "<";  // built piecewise: g++ 12 misreads "<" + text + ">" under -O2 (-Wrestrict)
  shown += std::to_string(data.size());
  shown += " bytes>";
  return shown;
}

}  // namespace

void ExternalInterface::Awake() {
  // shared_from_this() needs an object already owned by a shared pointer, so the receivers are
  // added here and not in a constructor.
  auto self = std::static_pointer_cast<ExternalInterface>(shared_from_this());
  platform::HostMessages::AddReceiver(self, std::string(platform::AndroidHost::kReplyMethod),
                                      [this](const std::string& text) { androidCallBack(text); });
  platform::HostMessages::AddReceiver(self, "PayNotificationCallBack",
                                      [this](const std::string& text) { PayNotificationCallBack(text); });
}

void ExternalInterface::checkAgent() {
  // An agent that already exists under the name is adopted before a new one is made, so replies
  // addressed by name do not meet two objects.
  if (!mInstance) mInstance = platform::GameObject::Find(std::string(kAgentName));
  if (mInstance) return;
  auto agent = platform::GameObject::Create(std::string(kAgentName));
  platform::Object::DontDestroyOnLoad(agent.get());
  agent->AddComponent<ExternalInterface>();
  mInstance = agent;
}

void ExternalInterface::callExtern(int cmd, ExternalInterfaceCallback handler, const std::string& data) {
  // The answer is addressed to the agent object, so it has to exist before the command goes out.
  checkAgent();
  const std::int32_t cmdid = ++idcount;
  // Stored before the host is called, so a reply that arrives during CallActivity already finds
  // its handler.
  cmdTable[cmdid] = std::move(handler);
  Debuger::log("CallExterncmd=" + std::to_string(cmd) + "  cmdid=" + std::to_string(cmdid) + "  data=" + Shown(data));
  // On other platforms the command has its id and log line but goes to no host.
  if (platform::Application::platform() != "android") return;
  try {
    platform::AndroidHost::Current().CallActivity(cmd, cmdid, data);
  } catch (const std::exception& error) {
    // A refusal is logged and not passed on, so the caller of callExtern does not see this
    // exception.
    platform::Log::Error("CallExtern: the host refused command " + std::to_string(cmd) + ": " + error.what());
  }
}

void ExternalInterface::androidCallBack(const std::string& json) {
  std::optional<platform::Value> decoded = platform::FromJson(json);
  if (!decoded || !decoded->IsDict()) return;
  const auto reply = decoded->AsDict();
  const platform::Value cmdid = reply->Get("cmdid");
  if (!cmdid.IsNumber()) return;
  // JSON numbers are read as doubles, so a fraction is cut off: 7.9 addresses call 7.
  const double number = std::trunc(cmdid.AsDouble());
  // Written as a negated range test so that NaN is rejected too; converting a double outside the
  // int32 range would be undefined behaviour.
  if (!(number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())) {
    return;  // no call has such an id
  }
  iosCallBack(static_cast<std::int32_t>(number), reply->Get("data").ToString());
}

void ExternalInterface::iosCallBack(std::int32_t cmdid, const std::string& data) {
  Debuger::Log("ioscallback:cmdid:" + std::to_string(cmdid) + ",data:" + data);
  auto it = cmdTable.find(cmdid);
  // A second reply to the same id ends here, since the first one removed the entry.
  if (it == cmdTable.end()) return;
  Debuger::Log("foundCmd");
  // Forgotten before it runs, so a handler that fails or sends again cannot
  // see its own entry.
  ExternalInterfaceCallback handler = std::move(it->second);
  cmdTable.erase(it);
  // An entry sent without a handler is still erased above; only the call is skipped.
  if (handler) handler(data);
}

bool ExternalInterface::IsPaymentCompleted(const std::string& json) {
  std::optional<platform::Value> decoded = platform::FromJson(json);
  if (!decoded || !decoded->IsDict()) return false;
  const platform::Value status = decoded->AsDict()->Get("status");
  // The type is checked before the text is read, so a missing status or {"status": 0} gives false
  // and only {"status": "0"} gives true.
  return status.IsText() && status.AsText() == "0";
}

void ExternalInterface::PayNotificationCallBack(const std::string& json) {
  if (IsPaymentCompleted(json)) Global::reloadUserInfo();
}

std::string ExternalInterface::VornoUDID() { return platform::AndroidHost::Current().DeviceId(); }

std::optional<std::string> ExternalInterface::getIMEI() { return WGTools::GetAndroidInfo("getPackageName"); }

std::optional<std::string> ExternalInterface::encryptSHA(const std::string& content) {
  const std::array<std::string, 1> args{content};
  return platform::AndroidHost::Current().CallHelperStatic(platform::AndroidHost::kHelperClass, "encryptSHA", args);
}

void ExternalInterface::CopyToClipboard(const std::string& text) {
  platform::AndroidHost& host = platform::AndroidHost::Current();
  // CallWithActivity needs an activity, so the copy is dropped when there is none.
  if (!host.HasActivity()) return;
  const std::array<std::string, 1> args{text};
  host.CallWithActivity(platform::AndroidHost::kClipboardClass, "copyTextToClipboard", args);
}

std::string ExternalInterface::_GetVornoUDID(const std::string& /*idstr*/) { return {}; }

std::string ExternalInterface::_GetOpenUDID() { return {}; }

std::optional<std::string> ExternalInterface::_GetCFBundleID() { return WGTools::GetAndroidInfo("getPackageName"); }

std::optional<std::string> ExternalInterface::_GetVersion() { return WGTools::GetAndroidInfo("getVersionName"); }

void ExternalInterface::SetPushAliasAndTags(const std::string& alias, const std::string& language,
                                             const std::string& platformName, std::string version) {
  // "1.2.3" becomes "1_2_3". The version was passed by value, so the caller's text is unchanged.
  for (char& ch : version) {
    if (ch == '.') ch = '_';
  }
  platform::PushService& push = platform::PushService::Current();
  push.SetAlias(1, alias);
  push.SetTags(2, std::vector<std::string>{language, version, platformName});
}

void ExternalInterface::sendPush(const std::string& /*text*/) {}

void ExternalInterface::FinishPush(const std::string& /*text*/) { platform::Log::Error("________FinishPush___________"); }

std::string ExternalInterface::InstalledVersionStamp() {
  auto ask = [](const char* method) -> std::string {
    try {
      return WGTools::GetAndroidInfo(method).value_or("");
    } catch (const std::exception& error) {
      platform::Log::Error(std::string("ExternalInterface: ") + method + " failed: " + error.what());
      return "";
    }
  };
  return ask("getVersionName") + "." + ask("getVersionCode");
}

bool ExternalInterface::needClearData() {
  const std::string saved = platform::Settings::Current().GetString(kVersionStampKey, "");
  // An empty saved stamp, as before the first refreshVerInfo(), counts as a mismatch and leads to
  // clearing. The new stamp is not saved here, so until refreshVerInfo() stores it, a repeated
  // call clears again.
  if (!saved.empty() && saved == InstalledVersionStamp()) return false;
  clearCanche();
  return true;
}

void ExternalInterface::refreshVerInfo() {
  platform::Settings& settings = platform::Settings::Current();
  settings.SetString(kVersionStampKey, InstalledVersionStamp());
  settings.Save();
}

bool ExternalInterface::clearCanche() {
  // Only the folder the client was given, whatever the configuration's app
  // name says.
  std::string why;
  const std::filesystem::path folder = platform::Folders::DataPath();
  // This has to come before the removal, so that a folder without the mark can be adopted first.
  if (!platform::Folders::IsMarked(folder)) {
    // An earlier version's tree, with boot's unpack marker under its usual name.
    packaged::AdoptEarlierDataFolder(folder, platform::Folders::PackagePath(), {"lua/forceUnpack.lua"});
  }
  // On failure the reason left in why goes to the debug log, and the caller only learns false.
  if (!platform::Folders::RemoveFolder(folder, &why)) {
    platform::Log::Error("not have permision");
    platform::Log::Debug(why);
    return false;
  }
  return true;
}
