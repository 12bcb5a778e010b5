#include "script/KX_LuaBehaviour.h"

#include <exception>

#include "core/Configs.h"
#include "core/kx.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/runtime/DelegateConvert.h"
#include "script/API.h"
#include "script/HostLookup.h"
#include "script/Lua.h"

namespace {

platform::Handle<platform::Transform> HandleOf(platform::Transform* transform) {
  if (transform == nullptr) return {};
  return std::static_pointer_cast<platform::Transform>(transform->shared_from_this());
}

}  // namespace

platform::Delegate<void()> KX_LuaBehaviour::LangDelegate() {
  // Equal for the same component, whoever builds it, so the handler added
  // is found again when it is removed; held weakly, so a registration left
  // behind never keeps the component alive.
  std::weak_ptr<platform::Object> weak = weak_from_this();
  return platform::Delegate<void()>(platform::DelegateKey::Of(this, &KX_LuaBehaviour::LangChange), [weak] {
    if (auto self = std::static_pointer_cast<KX_LuaBehaviour>(weak.lock()); self && self->IsAlive()) self->LangChange();
  });
}

void KX_LuaBehaviour::Awake() {
  if (Configs::DefaultUseLang) AddLangHandler();
}

// The language switches belong to the shell, a layer above: reached by name.
void KX_LuaBehaviour::OnDestroy() {
  if (isAddLanHandler) {
    const platform::Value handler = platform::ValueConvert<platform::Delegate<void()>>::To(LangDelegate());
    HostLookup::CallStatic(HostLookup::kRemoveLangHandler, std::span<const platform::Value>(&handler, 1));
    isAddLanHandler = false;
  }
  LuaBehaviour::OnDestroy();
}

void KX_LuaBehaviour::AddLangHandler() {
  if (isAddLanHandler) return;
  const platform::Value handler = platform::ValueConvert<platform::Delegate<void()>>::To(LangDelegate());
  if (HostLookup::CallStatic(HostLookup::kAddLangHandler, std::span<const platform::Value>(&handler, 1))) {
    isAddLanHandler = true;
  }
}

void KX_LuaBehaviour::LangChange() { CallMethod("LangChange"); }

void KX_LuaBehaviour::DoFile(std::string_view fn) {
  if (fn.empty()) return;
  script = fn.ends_with(".lua") ? std::string(fn) : std::string(fn) + ".lua";
  if (!BindScript(fn)) return;
  try {
    FindAllGameObjects("", nullptr);
  } catch (const std::exception& e) {
    platform::Log::Error(Lua::FormatException(e.what(), ""));
    return;
  }
  CallMethod("Start");
  LangChange();
}

void KX_LuaBehaviour::FindAllGameObjects(const std::string& pathName, platform::Transform* trans) {
  if (!Bound()) return;
  if (trans == nullptr) trans = transform();
  const std::vector<platform::Transform*> children = trans->children();
  for (platform::Transform* childTransform : children) {
    platform::GameObject* child = childTransform->gameObject();
    const std::string key = pathName + child->name();
    const platform::Value object(child->shared_from_this());
    table->Set(key, object);
    if (!pathName.empty() && std::find(pathNames.begin(), pathNames.end(), child->name()) == pathNames.end()) {
      table->Set(child->name(), object);
      pathNames.push_back(child->name());
    }
    if (childTransform->childCount() > 0) FindAllGameObjects(key + "__", childTransform);
  }
}

platform::Transform* KX_LuaBehaviour::Parent() {
  if (platform::Transform* set = parent.get()) return set;
  platform::Transform* ui = kx::UI();
  parent = HandleOf(ui);
  return ui;
}

void KX_LuaBehaviour::LoadPrefab(const std::string& prefabName, const std::string& bundleName,
                                 const std::string& luaFile, platform::Transform* p) {
  auto params = std::make_shared<LoadBundleParams>();
  params->prefabName = prefabName;
  params->bundleName = bundleName;
  params->luaFile = luaFile;
  params->p = HandleOf(p);
  std::weak_ptr<platform::Object> weak = weak_from_this();
  API::LoadBundle(bundleName,
                  API::BundleHandler([weak](const std::string&, const std::shared_ptr<platform::AssetBundle>& bundle,
                                            const platform::Value& arg) {
                    auto self = std::static_pointer_cast<KX_LuaBehaviour>(weak.lock());
                    if (self && self->IsAlive()) self->OnBundleLoaded(bundle, arg);
                  }),
                  platform::Value(params));
}

void KX_LuaBehaviour::OnBundleLoaded(const std::shared_ptr<platform::AssetBundle>& bundle, const platform::Value& arg) {
  const std::shared_ptr<LoadBundleParams> params = arg.AsObject<LoadBundleParams>();
  if (!params || !bundle) return;  // a failed load makes no panel; the loader has logged it
  StartCoroutine(CreatingPanel(params->prefabName, bundle, params->luaFile, params->p));
}

platform::Routine KX_LuaBehaviour::CreatingPanel(std::string prefabName, std::shared_ptr<platform::AssetBundle> bundle,
                                                 std::string luaFile, platform::Handle<platform::Transform> p) {
  platform::Transform* target = p ? p.get() : Parent();
  if (target == nullptr) {
    platform::Log::Error("CreatePanel " + prefabName + ": no parent to put it under");
    co_return;
  }
  // The parent the panel would go under is the one asked: a panel made under
  // a given parent is found there again, not made anew on every request.
  if (target->Find(prefabName) != nullptr) co_return;
  const std::shared_ptr<platform::GameObject> prefab = bundle->LoadAsset(prefabName).AsObject<platform::GameObject>();
  if (!prefab) co_return;
  std::shared_ptr<platform::GameObject> panel = platform::Object::Instantiate(*prefab);
  panel->SetName(prefabName);
  panel->SetLayer(target->gameObject()->layer());
  panel->transform()->SetParent(target, true);
  panel->transform()->SetLocalScale(platform::Vector3::One());
  panel->transform()->SetLocalPosition(platform::Vector3::Zero());
  platform::Handle<platform::GameObject> made(panel);
  co_await platform::EndOfFrame{};
  platform::GameObject* alive = made.get();
  if (alive == nullptr) co_return;
  auto behaviour = alive->AddComponent<KX_LuaBehaviour>();
  behaviour->DoFile(luaFile);
  platform::Log::Info("StartCreatePanel------>>>>" + prefabName);
}
