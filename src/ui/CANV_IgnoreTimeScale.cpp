#include "ui/CANV_IgnoreTimeScale.h"

#include "platform/engine/Time.h"

void CANV_IgnoreTimeScale::OnEnable() { clock_.Enable(platform::Time::realtimeSinceStartup()); }

float CANV_IgnoreTimeScale::UpdateRealTimeDelta() { return clock_.Update(platform::Time::realtimeSinceStartup()); }
