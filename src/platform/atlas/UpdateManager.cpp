#include "platform/atlas/UpdateManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace platform {
namespace {

// Shorter gaps between step-sequence passes are skipped.
constexpr double kMinPassGap = 0.001;

}  // namespace

UpdateManager::~UpdateManager() {
  if (!engine_) return;
  engine_->RemoveHook(updateHook_);
  engine_->RemoveHook(lateHook_);
}

UpdateManager* UpdateManager::Current() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  UpdateManager& manager = engine->Service<UpdateManager>();
  if (!manager.engine_) manager.Attach(*engine);
  return &manager;
}

void UpdateManager::Attach(Engine& engine) {
  engine_ = &engine;
  lastPass_ = engine.clock().Now();
  updateHook_ = engine.AddHook(FramePhase::Update, [this] { OnFrameUpdate(); });
  lateHook_ = engine.AddHook(FramePhase::LateUpdate, [this] { OnFrameLateUpdate(); });
}

void UpdateManager::AddUpdate(const std::shared_ptr<Component>& owner, int priority, OnUpdate func) {
  Add(&UpdateManager::update_, owner, priority, std::move(func));
}

void UpdateManager::AddLateUpdate(const std::shared_ptr<Component>& owner, int priority, OnUpdate func) {
  Add(&UpdateManager::late_, owner, priority, std::move(func));
}

void UpdateManager::AddCoroutine(const std::shared_ptr<Component>& owner, int priority, OnUpdate func) {
  Add(&UpdateManager::coroutine_, owner, priority, std::move(func));
}

void UpdateManager::AddDestroy(const std::shared_ptr<Object>& object, float delay) {
  UpdateManager* manager = Current();
  if (!manager || !object || !object->IsAlive()) return;
  manager->doomed_.push_back(Doomed{object, manager->engine_->clock().Now() + delay});
}

void UpdateManager::Add(List UpdateManager::*list, const std::shared_ptr<Component>& owner, int priority,
                        OnUpdate func) {
  UpdateManager* manager = Current();
  if (!manager || !func) return;
  List& target = manager->*list;
  const auto same = [&func](const Entry& e) { return e.func == func; };
  if (std::any_of(target.entries.begin(), target.entries.end(), same) ||
      std::any_of(target.pending.begin(), target.pending.end(), same)) {
    return;
  }
  Entry entry{priority, std::move(func), owner != nullptr, owner};
  if (target.running) {
    target.pending.push_back(std::move(entry));
  } else {
    Insert(target.entries, std::move(entry));
  }
}

void UpdateManager::Insert(std::vector<Entry>& entries, Entry entry) {
  const auto at = std::upper_bound(entries.begin(), entries.end(), entry.priority,
                                   [](int priority, const Entry& e) { return priority < e.priority; });
  entries.insert(at, std::move(entry));
}

void UpdateManager::Run(List& list, float delta) {
  if (list.entries.empty()) return;
  list.running = true;
  bool dropped = false;
  for (const Entry& entry : list.entries) {
    if (entry.hasOwner && !entry.owner) {
      dropped = true;
      continue;
    }
    try {
      entry.func(delta);
    } catch (const std::exception& error) {
      Log::Error(std::string(error.what()) + "\n  in a per-frame function");
    } catch (...) {
      Log::Error("unknown exception\n  in a per-frame function");
    }
  }
  list.running = false;
  if (dropped) {
    std::erase_if(list.entries, [](const Entry& e) { return e.hasOwner && !e.owner; });
  }
  for (Entry& entry : list.pending) Insert(list.entries, std::move(entry));
  list.pending.clear();
}

void UpdateManager::OnFrameUpdate() {
  const auto delta = static_cast<float>(engine_->time().deltaTime);
  Run(update_, delta);
  const double now = engine_->clock().Now();
  const double elapsed = now - lastPass_;
  if (elapsed < kMinPassGap) return;
  lastPass_ = now;
  Run(coroutine_, static_cast<float>(elapsed));
}

void UpdateManager::OnFrameLateUpdate() {
  Run(late_, static_cast<float>(engine_->time().deltaTime));
  if (doomed_.empty()) return;
  const double now = engine_->clock().Now();
  // Taken out before destroying: a destroyed object's hooks may add more.
  std::vector<Doomed> due;
  std::erase_if(doomed_, [&](Doomed& d) {
    if (d.object && d.at > now) return false;
    if (d.object) due.push_back(std::move(d));
    return true;
  });
  for (Doomed& d : due) {
    if (Object* object = d.object.get()) Object::Destroy(object);
  }
}

}  // namespace platform
