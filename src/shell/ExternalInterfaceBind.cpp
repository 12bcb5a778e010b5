/*
 * Describes the host command channel to a class registry as a component: command numbers, text
 * constants, shared static state, static calls and the two message methods. Scripts can therefore
 * send a command by its named number and pass a handler for the reply. The static fields are bound
 * by address, so they refer to the same variables that the C++ code uses, including the counter
 * behind the call ids.
 */
#include "platform/engine/ComponentClass.h"
#include "platform/runtime/DelegateConvert.h"
#include "shell/ExternalInterface.h"
#include "shell/ShellClasses.h"

namespace Lbind {

// Takes the registry from the caller and keeps no static guard, so each call registers the class
// again in the registry passed in. The registration is one chained expression, which takes effect
// with the final Register(registry).
void DeclareExternalInterface(platform::ClassRegistry& registry) {
  using E = ExternalInterface;
  // Builds a getter for a text constant. The getter captures only a string_view, so the characters
  // must outlive it; that holds for the static constants passed below, but would not for a
  // temporary string. A std::string is made on each read, and the const char* constants convert to
  // the view on the way in.
  auto text = [](std::string_view constant) { return [constant] { return std::string(constant); }; };
  // The command numbers are plain ints, registered through Enum under their C++ names. The three
  // callExtern lambdas spell out their parameters because the overloaded name alone would be
  // ambiguous. VornoUDID is a property although its getter asks the host, so scripts read it
  // without call syntax. clearCanche is wrapped to drop its bool, so scripts get no result from
  // it, while needClearData passes its result on. mInstance has a getter and no setter. The last
  // two entries are instance methods and need a component object, unlike the static calls before
  // them.
  platform::ComponentClass<ExternalInterface>()
      .StaticProperty("kAgentName", text(E::kAgentName))
      .Enum("CMDID_APP_AND_IOS", E::CMDID_APP_AND_IOS)
      .Enum("CMDID_APP_AND_IOS_FACEBOOK_LOGIN", E::CMDID_APP_AND_IOS_FACEBOOK_LOGIN)
      .Enum("CMDID_APP_AND_IOS_FACEBOOK_INVITE_ALL", E::CMDID_APP_AND_IOS_FACEBOOK_INVITE_ALL)
      .Enum("CMDID_APP_AND_IOS_FACEBOOK_INVITE", E::CMDID_APP_AND_IOS_FACEBOOK_INVITE)
      .Enum("CMDID_APP_AND_IOS_FACEBOOK_SEND_FEED", E::CMDID_APP_AND_IOS_FACEBOOK_SEND_FEED)
      .Enum("CMDID_APP_AND_IOS_UPLOAD_PICTURE", E::CMDID_APP_AND_IOS_UPLOAD_PICTURE)
      .Enum("CMDID_APP_AND_IOS_GET_IAP_LIST", E::CMDID_APP_AND_IOS_GET_IAP_LIST)
      .Enum("CMDID_APP_AND_IOS_PAY_ITEM", E::CMDID_APP_AND_IOS_PAY_ITEM)
      .Enum("CMDID_APP_AND_IOS_PAY_ITEM_CHECK", E::CMDID_APP_AND_IOS_PAY_ITEM_CHECK)
      .Enum("CMDID_APP_AND_IOS_STAT", E::CMDID_APP_AND_IOS_STAT)
      .Enum("CMDID_APP_AND_IOS_QQ_LOGIN", E::CMDID_APP_AND_IOS_QQ_LOGIN)
      .Enum("CMDID_APP_AND_IOS_QQ_INVITE", E::CMDID_APP_AND_IOS_QQ_INVITE)
      .Enum("CMDID_APP_AND_IOS_QQ_QZONE_SHARE", E::CMDID_APP_AND_IOS_QQ_QZONE_SHARE)
      .Enum("CMDID_APP_AND_IOS_QQ_WEIBO_SHARE", E::CMDID_APP_AND_IOS_QQ_WEIBO_SHARE)
      .Enum("CMDID_APP_AND_IOS_GET_CURRENT_LOCAL_COUNTRY", E::CMDID_APP_AND_IOS_GET_CURRENT_LOCAL_COUNTRY)
      .Enum("CMDID_APP_AND_IOS_SV_HUD_SHOW", E::CMDID_APP_AND_IOS_SV_HUD_SHOW)
      .Enum("CMDID_APP_AND_IOS_SV_HUD_DISMISS", E::CMDID_APP_AND_IOS_SV_HUD_DISMISS)
      .Enum("CMDID_APP_AND_IOS_APPURL_CHECK", E::CMDID_APP_AND_IOS_APPURL_CHECK)
      .Enum("CMDID_APP_AND_IOS_RUN_APP", E::CMDID_APP_AND_IOS_RUN_APP)
      .Enum("CMDID_APP_AND_IOS_RATE_APP", E::CMDID_APP_AND_IOS_RATE_APP)
      .Enum("CMDID_APP_AND_IOS_CALL_ADDTHIS", E::CMDID_APP_AND_IOS_CALL_ADDTHIS)
      .Enum("CMDID_APP_AND_IOS_PUSH_TAG", E::CMDID_APP_AND_IOS_PUSH_TAG)
      .Enum("CMDID_APP_AND_IOS_FACEBOOK_LOGOUT", E::CMDID_APP_AND_IOS_FACEBOOK_LOGOUT)
      .Enum("CMDID_APP_AND_IOS_QQ_LOGOUT", E::CMDID_APP_AND_IOS_QQ_LOGOUT)
      .Enum("CMD_APP_AF_REGISTRATION", E::CMD_APP_AF_REGISTRATION)
      .Enum("CMD_APP_AF_PURCHASE", E::CMD_APP_AF_PURCHASE)
      .Enum("CMD_APP_AF_GAME_ROUNDS", E::CMD_APP_AF_GAME_ROUNDS)
      .Enum("CMDID_APP_AND_IOS_ALIPAY", E::CMDID_APP_AND_IOS_ALIPAY)
      .Enum("CMDID_SHOW_APP_PAGE", E::CMDID_SHOW_APP_PAGE)
      .Enum("CMDID_APP_AND_PERMISSION_REQUEST", E::CMDID_APP_AND_PERMISSION_REQUEST)
      .StaticProperty("CMD_APP_AND_IOS_FACEBOOK_LOGIN", text(E::CMD_APP_AND_IOS_FACEBOOK_LOGIN))
      .StaticProperty("CMD_APP_AND_IOS_FACEBOOK_INVITE_ALL", text(E::CMD_APP_AND_IOS_FACEBOOK_INVITE_ALL))
      .StaticProperty("CMD_APP_AND_IOS_FACEBOOK_INVITE", text(E::CMD_APP_AND_IOS_FACEBOOK_INVITE))
      .StaticProperty("CMD_APP_AND_IOS_FACEBOOK_SEND_FEED", text(E::CMD_APP_AND_IOS_FACEBOOK_SEND_FEED))
      .StaticProperty("AF_REGISTRATION", text(E::AF_REGISTRATION))
      .StaticProperty("AF_PURCHASE", text(E::AF_PURCHASE))
      .StaticProperty("AF_GAME_ROUNDS", text(E::AF_GAME_ROUNDS))
      .StaticField("isInited", &E::isInited)
      .StaticField("m_bundleVersion", &E::m_bundleVersion)
      .StaticField("m_openid", &E::m_openid)
      .StaticProperty("VornoUDID", &E::VornoUDID)
      .Static("getIMEI", &E::getIMEI)
      .Static("encryptSHA", &E::encryptSHA)
      .Static("CopyToClipboard", &E::CopyToClipboard)
      .StaticField("idcount", &ExternalInterface::idcount)
      .StaticProperty("mInstance", [] { return ExternalInterface::mInstance.lock(); })
      .Static("callExtern", [](int cmd, const ExternalInterfaceCallback& handler,
                               const std::string& data) { ExternalInterface::callExtern(cmd, handler, data); })
      .Static("callExtern",
              [](int cmd, const ExternalInterfaceCallback& handler) { ExternalInterface::callExtern(cmd, handler); })
      .Static("callExtern", [](int cmd, const std::string& data) { ExternalInterface::callExtern(cmd, data); })
      .Static("checkAgent", &ExternalInterface::checkAgent)
      .Static("iosCallBack", &ExternalInterface::iosCallBack)
      .Static("SetPushAliasAndTags", &ExternalInterface::SetPushAliasAndTags)
      .Static("sendPush", &ExternalInterface::sendPush)
      .Static("FinishPush", &ExternalInterface::FinishPush)
      .Static("needClearData", &ExternalInterface::needClearData)
      .Static("refreshVerInfo", &ExternalInterface::refreshVerInfo)
      .Static("clearCanche", [] { ExternalInterface::clearCanche(); })
      .Method("androidCallBack", &ExternalInterface::androidCallBack)
      .Method("PayNotificationCallBack", &ExternalInterface::PayNotificationCallBack)
      .Register(registry);
}

}  // namespace Lbind
