#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

// The kept hidden object on which the resource framework's step sequences
// run: a sequence's step is tried once when it starts and then once per
// frame until it says it is finished. It has no behaviour of its own.
// Main thread only.
class _KX_API : public platform::GameBehaviour {
  PLATFORM_CLASS("_KX_API")

 public:
  // One try of a sequence; true once the sequence is finished.
  using Step = std::function<bool()>;

  static constexpr const char* kObjectName = "_KX_API";
  static platform::Handle<_KX_API> mInst;

  // The remembered instance, else one found on a loaded "_KX_API" object,
  // else (while the application runs) a new kept object with the component.
  static std::shared_ptr<_KX_API> GetInstance();

  // Tries `step` now and, unless that finished it, once per frame after.
  void StartSequence(Step step);
  std::size_t runningSequences() const { return steps_.size(); }

  void Update() override;

 private:
  static bool TryStep(const Step& step);
  std::vector<Step> steps_;
};
