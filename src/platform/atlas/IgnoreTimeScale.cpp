/*
 * Feeds real time since startup to clock_, which restarts on enabling and measures each step.
 */
#include "platform/atlas/IgnoreTimeScale.h"

#include "platform/engine/Time.h"

namespace platform {

void IgnoreTimeScale::OnEnable() { clock_.Enable(Time::realtimeSinceStartup()); }

float IgnoreTimeScale::UpdateRealTimeDelta() { return clock_.Update(Time::realtimeSinceStartup()); }

}  // namespace platform
