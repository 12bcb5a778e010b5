#include <span>
#include <stdexcept>
#include <string>

#include "core/CoreClasses.h"
#include "core/Util.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/HeldTable.h"

namespace Lbind {

namespace {

using platform::GameObject;
using platform::Transform;
using platform::Value;

// Points cross as records: {x = .., y = ..} and {x = .., y = .., z = ..}.
Value PointValue(platform::Vector2 point) {
  platform::ValueDict record;
  record.Set("x", Value(point.x));
  record.Set("y", Value(point.y));
  return Value(std::move(record));
}

platform::Vector3 PointFrom(const Value& value) {
  const auto record = platform::HostForm(value).AsDict();
  if (!record) throw platform::ScriptError("a point {x, y, z} is required");
  return {static_cast<float>(record->Get("x").AsDouble()), static_cast<float>(record->Get("y").AsDouble()),
          static_cast<float>(record->Get("z").AsDouble())};
}

}  // namespace

// Every member the scripts call, with Get fixed to the most general component
// kind (the descendant's first component, its transform). Add<T> needs a
// concrete component class and has no script form.
void DeclareUtil(platform::ClassRegistry& registry) {
  platform::ClassBuilder<Util>()
      .Static("GetDataPath", &Util::GetDataPath)
      .StaticProperty("DataPath", &Util::DataPath)
      .Static("AppContentPath", &Util::AppContentPath)
      .Static("LuaPath", &Util::LuaPath)
      .Static("GetFileText", &Util::GetFileText)
      .StaticProperty("targetPlatform", &Util::targetPlatform)
      .Static("GetKey", &Util::GetKey)
      .Static("GetInt", &Util::GetInt)
      .Static("SetInt", &Util::SetInt)
      .Static("GetString", &Util::GetString)
      .Static("SetString", &Util::SetString)
      .Static("HasKey", &Util::HasKey)
      .Static("RemoveData", &Util::RemoveData)
      .Static("Int", &Util::Int)
      .Static("Long", &Util::Long)
      .Static("Float", &Util::Float)
      .Static("Random", [](int min, int max) { return Util::Random(min, max); })
      .Static("Random", [](float min, float max) { return Util::Random(min, max); })
      .Static("Uid", &Util::Uid)
      .Static("GetTime", &Util::GetTime)
      .Static("IsNumeric", &Util::IsNumeric)
      .Static("IsNumber", &Util::IsNumber)
      .Static("Encode", &Util::Encode)
      .Static("Decode", &Util::Decode)
      .Static("md5", &Util::md5)
      .Static("HashToMD5Hex", &Util::HashToMD5Hex)
      .Static("md5file", &Util::md5file)
      .Static("urlDecode", &Util::urlDecode)
      .Static("getDictionaryS", &Util::getDictionaryS)
      .Static("PackFiles", &Util::PackFiles)
      .Static("UnpackFiles", &Util::UnpackFiles)
      .Static("CompressFile", &Util::CompressFile)
      .Static("DecompressFile", &Util::DecompressFile)
      .Static("Compress", &Util::Compress)
      .Static("Decompress", &Util::Decompress)
      .Static("checkWWWSync", [](const std::string& path) { return Util::checkWWWSync(path); })
      .Static("loadWWWSync", [](const std::string& path) { return Util::loadWWWSync(path); })
      .Static("Log", &Util::Log)
      .Static("LogWarning", &Util::LogWarning)
      .Static("LogError", &Util::LogError)
      .Static("SendRequest", [](const std::string& url, std::string_view data, const Value& progress,
                                const Value& complete) { return Util::SendRequest(url, data, progress, complete); })
      .Static("DownLoad", [](const std::string& src, const std::string& savePath, const Value& progress,
                             const Value& complete) { return Util::DownLoad(src, savePath, progress, complete); })
      .Static("Child", [](GameObject* go, std::string_view subnode) { return Util::Child(go, subnode); })
      .Static("Child", [](Transform* go, std::string_view subnode) { return Util::Child(go, subnode); })
      .Static("Peer", [](GameObject* go, std::string_view subnode) { return Util::Peer(go, subnode); })
      .Static("Peer", [](Transform* go, std::string_view subnode) { return Util::Peer(go, subnode); })
      .Static("Get", [](GameObject* go, std::string_view subnode) { return Util::Get(go, subnode); })
      // A transform is a component too: this form comes first so it wins the tie.
      .Static("Get", [](Transform* go, std::string_view subnode) { return Util::Get(go, subnode); })
      .Static("Get", [](platform::Component* go, std::string_view subnode) { return Util::Get(go, subnode); })
      .Static("ClearChild", [](Transform* go) { Util::ClearChild(go); })
      .Static("ClearChild", [](GameObject* go) { Util::ClearChild(go); })
      .Static("WorldToCanvasPos",
              [](const platform::Canvas* canvas, const Value& world) {
                return PointValue(Util::WorldToCanvasPos(canvas, PointFrom(world)));
              })
      .Static("GetTrancformPos",
              [](const platform::RectTransform* trancform) { return PointValue(Util::GetTrancformPos(trancform)); })
      .Static("GetTrancformSize",
              [](const platform::RectTransform* trancform) { return PointValue(Util::GetTrancformSize(trancform)); })
      .Static("SetTrancformPos", &Util::SetTrancformPos)
      .StaticProperty("isLogin", &Util::isLogin)
      .StaticProperty("isMain", &Util::isMain)
      .StaticProperty("isFight", &Util::isFight)
      .StaticProperty("NetAvailable", &Util::NetAvailable)
      .StaticProperty("IsWifi", &Util::IsWifi)
      .Static("Vibrate", &Util::Vibrate)
      .Static("ClearMemory", &Util::ClearMemory)
      .Static("AddClick", &Util::AddClick)
      .Static("AddBtnClick", &Util::AddBtnClick)
      .Static("OnScrollValueChanged", &Util::OnScrollValueChanged)
      .Static("OnScrollValueChanged1", &Util::OnScrollValueChanged1)
      .Static("OnSlideValueChanged", &Util::OnSlideValueChanged)
      .Register(registry);
}

}  // namespace Lbind
