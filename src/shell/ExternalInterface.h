#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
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
  static constexpr const char* kAgentName = "_EXTERN_AGENT";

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

  // Push alias := alias (request 1), tags := [language, version with "_" for
  // ".", platform] (request 2).
  static void SetJPushAliasAndTags(const std::string& alias, const std::string& language,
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

  void Awake() override;
};
