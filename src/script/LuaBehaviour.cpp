#include "script/LuaBehaviour.h"

#include <exception>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "script/API.h"
#include "script/Lua.h"

std::optional<std::string> LuaBehaviour::AssetPath() const {
  const std::optional<std::string> root = API::AssetRoot();
  if (!root) return std::nullopt;
  return *root + "asset/" + API::GetTargetPlatform() + "/";
}

std::shared_ptr<Lua> LuaBehaviour::env() const { return API::env(); }

bool LuaBehaviour::BindScript(std::string_view fn) {
  try {
    const std::shared_ptr<Lua> lua = API::env();
    platform::LuaResult result = lua->Run(fn);
    if (!result.ok) {
      platform::Log::Error(Lua::FormatException(result));
      return false;
    }
    std::shared_ptr<platform::LuaTable> bound = result.first.AsObject<platform::LuaTable>();
    if (!bound) return false;
    table = bound;
    const auto self = std::static_pointer_cast<LuaBehaviour>(shared_from_this());
    table->Set("this", platform::Value(self));
    table->Set("transform", platform::Value(std::static_pointer_cast<platform::Transform>(transform()->shared_from_this())));
    table->Set("gameObject", platform::Value(gameObjectShared()));
    return true;
  } catch (const std::exception& e) {
    platform::Log::Error(Lua::FormatException(e.what(), ""));
    return false;
  }
}

void LuaBehaviour::DoFile(std::string_view fn) {
  if (BindScript(fn)) CallMethod("Start");
}

void LuaBehaviour::ReportFailure(const platform::LuaResult* failure, std::string_view function) const {
  if (failure == nullptr) return;
  platform::Log::Warning(failure->traceback.empty() ? FormatException(failure->error, "")
                                                    : Lua::FormatException(*failure));
  (void)function;
}

void LuaBehaviour::CallHook(std::string_view function) {
  bool absent = false;
  platform::LuaReturn<void> done = table->RunField(function, absent);
  if (!done.ok && !absent) [[unlikely]] ReportFailure(done.failure.get(), function);
}

void LuaBehaviour::CallMethod(std::string_view function) {
  if (!Bound()) return;
  CallHook(function);
}

platform::Value LuaBehaviour::CallMethod(std::string_view function, const platform::ValueList& args) {
  if (!Bound() || !table->HasFunction(function)) return {};
  platform::LuaResult result = table->Call(function, args);
  if (!result.ok) {
    ReportFailure(&result, function);
    return {};
  }
  return std::move(result.first);
}

void LuaBehaviour::SetEnv(std::string_view key, const platform::Value& val, bool isGlobal) {
  if (isGlobal) {
    API::env()->Set(key, val);
  } else if (Bound()) {
    table->Set(key, val);
  }
}

void LuaBehaviour::DestroyMe() { platform::Object::Destroy(gameObject()); }

std::string LuaBehaviour::FormatException(std::string_view message, std::string_view source) {
  return Lua::FormatException(message, source);
}

namespace {

platform::LuaHook LuaHookOf(std::uint32_t hook) {
  return hook == platform::kHookFixedUpdate ? platform::LuaHook::FixedUpdate : platform::LuaHook::Update;
}

}  // namespace

bool LuaBehaviour::Runs(std::uint32_t hook) {
  if (!table || !(hook == platform::kHookUpdate ? usingUpdate : usingFixedUpdate())) return false;
  if (table->IsAlive()) [[likely]] return true;
  table = nullptr;  // its environment has closed
  return false;
}

void LuaBehaviour::RunHook(platform::LuaHook hook) {
  if (std::unique_ptr<platform::LuaResult> failure = table->RunHook(hook)) [[unlikely]] {
    ReportFailure(failure.get(), platform::LuaHookName(hook));
  }
}

void LuaBehaviour::Update() {
  if (Runs(platform::kHookUpdate)) RunHook(platform::LuaHook::Update);
}

// On the fixed list only while usingFixedUpdate is on.
void LuaBehaviour::FixedUpdate() {
  if (Runs(platform::kHookFixedUpdate)) RunHook(platform::LuaHook::FixedUpdate);
}

// The run of script behaviours from the pass's list, read as it goes: a
// behaviour that left meanwhile is a null entry, one of another class ends
// the run, one whose hook is off now is passed over.
class LuaBehaviour::PassRun final : public platform::LuaHookRun {
 public:
  PassRun(std::uint32_t hook, platform::GameBehaviour* const* list, std::size_t count)
      : hook_(hook), list_(list), count_(count) {}

  const platform::LuaTable* Peek() noexcept override {
    for (; at_ < count_; ++at_) {
      platform::GameBehaviour* next = list_[at_];
      if (next == nullptr) continue;
      const platform::ComponentType& type = next->type();
      if (type.passRunner != &LuaBehaviour::RunPass || !(type.passHooks & hook_)) return nullptr;
      auto* behaviour = static_cast<LuaBehaviour*>(next);
      if (behaviour->Runs(hook_)) return behaviour->table.get();
    }
    return nullptr;
  }
  void Take() noexcept override { current_ = static_cast<LuaBehaviour*>(list_[at_++]); }
  void Failed(const platform::LuaResult& failure) override {
    if (current_ != nullptr) current_->ReportFailure(&failure, platform::LuaHookName(LuaHookOf(hook_)));
  }
  std::size_t at() const { return at_; }

 private:
  std::uint32_t hook_;
  platform::GameBehaviour* const* list_;
  std::size_t count_;
  std::size_t at_ = 0;
  LuaBehaviour* current_ = nullptr;
};

std::size_t LuaBehaviour::RunPass(std::uint32_t hook, platform::GameBehaviour* const* behaviours, std::size_t count) {
  if (hook != platform::kHookUpdate && hook != platform::kHookFixedUpdate) {
    behaviours[0]->LateUpdate();
    return 1;
  }
  PassRun run(hook, behaviours, count);
  // The first one that runs names the state; the run ends where another begins.
  if (const platform::LuaTable* first = run.Peek()) first->RunHooks(LuaHookOf(hook), run);
  return run.at();
}

void LuaBehaviour::OnDestroy() {
  CallMethod("OnDestroy");
  table = nullptr;
}
