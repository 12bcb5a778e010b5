#include "model/HallInfo.h"

#include <stdexcept>

#include "platform/engine/Time.h"

namespace Vorno::Game {

namespace {

float ClockNow() { return static_cast<float>(platform::Time::realtimeSinceStartup()); }

}  // namespace

std::shared_ptr<HallInfo> HallInfo::_instance;

std::shared_ptr<HallInfo> HallInfo::instance() {
  if (!_instance) New();
  return _instance;
}

std::shared_ptr<HallInfo> HallInfo::New() {
  auto hall = std::make_shared<HallInfo>();
  _instance = hall;
  hall->init();
  return hall;
}

void HallInfo::init() {
  set_player(std::make_shared<Player>());
  set_smileArr(platform::Value(platform::ValueList()));
}

std::shared_ptr<Player> HallInfo::RequiredPlayer() const {
  std::shared_ptr<Player> record = player();
  if (!record) throw std::logic_error("Vorno.Game.HallInfo: the hall has no player");
  return record;
}

std::int32_t HallInfo::systime() const {
  const std::int32_t stored = model::ReadInt32(*this, "systime", 0);
  const float elapsed = ClockNow() - _nowtime;
  // Whole seconds, truncated toward zero; the sum wraps as a 32-bit addition.
  const auto seconds = static_cast<std::int64_t>(elapsed);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(stored) + static_cast<std::uint32_t>(seconds));
}

void HallInfo::set_systime(std::int32_t value) {
  _nowtime = ClockNow();
  SET("systime", value);
}

}  // namespace Vorno::Game
