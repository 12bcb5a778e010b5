#include "platform/engine/ComponentClass.h"
#include "platform/runtime/DelegateConvert.h"
#include "platform/net/HttpRequest.h"
#include "platform/runtime/ClassBuilder.h"
#include "script/KX_API.h"
#include "script/ScriptClasses.h"
#include "script/_KX_API.h"

namespace Lbind {

void DeclareKX_API(platform::ClassRegistry& registry) {
  using platform::Value;
  platform::ClassBuilder<KX_API>()
      .Base("API")
      .StaticProperty("KXDLL", [] { return std::string(KX_API::KXDLL); })
      .StaticProperty("GAME_CONFIGS", [] { return std::string(KX_API::GAME_CONFIGS); })
      .StaticProperty("bundleLoadingQueue", [] { return Value(KX_API::bundleLoadingQueue); })
      // A script's bytes are a text, which cannot change in place: the
      // transformed bytes come back instead.
      .Static("RC4",
              [](platform::ByteVector input) {
                KX_API::RC4(input);
                return input;
              })
      .Static("GetConfigs", &KX_API::GetConfigs)
      .Static("GetConfigsHt", &KX_API::GetConfigsHt)
      .Static("SetConfigs", &KX_API::SetConfigs)
      .Static("UpdateConfigs", &KX_API::UpdateConfigs)
      .Static("CheckNeedUpdateFiles", &KX_API::CheckNeedUpdateFiles)
      .Static("CheckFileMD5", &KX_API::CheckFileMD5)
      .Static("CheckFilesMD5", &KX_API::CheckFilesMD5)
      .Static("UnpackFiles",
              [](const std::string& file, const std::string& dir, const KX_API::OnUnpackProgressDelegate& progress,
                 const KX_API::OnUnpackOkDelegate& done) { return KX_API::UnpackFiles(file, dir, progress, done); })
      .Static("UnpackFiles", &KX_API::UnpackFiles)
      .Static("UnpackAddFiles",
              [](const std::string& file, const std::string& dir, const KX_API::OnUnpackProgressDelegate& progress,
                 const KX_API::OnUnpackOkDelegate& done) { return KX_API::UnpackAddFiles(file, dir, progress, done); })
      .Static("UnpackAddFiles", &KX_API::UnpackAddFiles)
      .Static("SaveFile", &KX_API::SaveFile)
      .Static("FileExist", &KX_API::FileExist)
      .Static("GetFile", &KX_API::GetFile)
      .Static("isFileExist", &KX_API::isFileExist)
      .Static("CheckFileExist", &KX_API::CheckFileExist)
      .Static("DeleteFiles", &KX_API::DeleteFiles)
      .Static("MoveFiles", &KX_API::MoveFiles)
      .Static("DeleteDirctory", &KX_API::DeleteDirctory)
      .Static("GetProtoBytes", &KX_API::GetProtoBytes)
      .Static("SetProtoBytes", &KX_API::SetProtoBytes)
      .Static("DeleteSurplusFiles", [](const Value& data) { KX_API::DeleteSurplusFiles(data); })
      .Static("DeleteSurplusFiles", &KX_API::DeleteSurplusFiles)
      .Static("ChangeBtyeToString", &KX_API::ChangeBtyeToString)
      .Static("DeleteCache", &KX_API::DeleteCache)
      .Static("CleanCache", &KX_API::CleanCache)
      .Static("ClearMemory", &KX_API::ClearMemory)
      .Static("getTimeTick", &KX_API::getTimeTick)
      .Static("DownLoad", &KX_API::DownLoad)
      .Register(registry);
}

void Declare_KX_API(platform::ClassRegistry& registry) {
  platform::ComponentClass<_KX_API>()
      .Static("GetInstance", &_KX_API::GetInstance)
      .Register(registry);
}

}  // namespace Lbind
