#include "games/Wheel.h"

#include <cmath>

#include "games/RouletteTools.h"
#include "games/Track.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

float Wheel::_addTime = 3;

namespace {

Wheel::Cells CellsOf(std::initializer_list<int> numbers) {
  Wheel::Cells cells;
  for (int n : numbers) cells.push_back(static_cast<CellType>(n < 0 ? 38 : n + 1));
  return cells;
}

}  // namespace

// The single-zero and the double-zero sequences read counter-clockwise (-1 is 00).
Wheel::Cells Wheel::WheelType37 = CellsOf({23, 8, 30, 11, 36, 13, 27, 6, 34, 17, 25, 2, 21, 4, 19, 15, 32, 0, 26,
                                           3, 35, 12, 28, 7, 29, 18, 22, 9, 31, 14, 20, 1, 33, 16, 24, 5, 10});
Wheel::Cells Wheel::WheelType38 = CellsOf({1, 13, 36, 24, 3, 15, 34, 22, 5, 17, 32, 20, 7, 11, 30, 26, 9, 28, 0,
                                           2, 14, 35, 23, 4, 16, 33, 21, 6, 18, 31, 19, 8, 12, 29, 25, 10, 27, -1});

std::optional<Wheel::Cells> Wheel::GetCells(RouletteType type) {
  switch (type) {
    case RouletteType::French:
    case RouletteType::European:
      return WheelType37;
    case RouletteType::American:
      return WheelType38;
  }
  return std::nullopt;
}

int Wheel::GetNumberIndexByCellType(const Cells& cells, CellType cell) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] == cell) return static_cast<int>(i);
  }
  return -1;
}

void Wheel::Play(float begin, const Desc& desc, float /*angle*/, float total) {
  if (!m_Track) {
    const float b = begin - (m_CurrTime - m_DropTime);
    if (desc) m_LoopTime = b;
  }
  m_Free = false;
  m_Track = desc;
  m_CurrTime = begin;
  if (transform() != nullptr) {
    transform()->SetRotation(platform::Quaternion::Identity());
    transform()->Rotate({-90, 0, 0});
  }
  m_DropTime = 20;
  totalTime = total;
}

void Wheel::Sample(float t) {
  if (m_Free) return;
  m_CurrTime = t;
  Place(t);
}

void Wheel::Stop(float end) {
  m_Free = true;
  m_CurrTime = static_cast<float>(platform::Time::time()) - end;
  if (m_Track) Place(end);
}

void Wheel::OnReset() {
  m_LoopTime = 0;
  m_CurrTime = 0;
  m_DropTime = 0;
  m_Track = nullptr;
  m_Free = false;
  if (transform() != nullptr) transform()->SetLocalEulerAngles({270, 0, 0});
  totalTime = 17;
}

void Wheel::FixedUpdate() {
  const float step = static_cast<float>(platform::Time::deltaTime());
  if (transform() != nullptr && step > 0) {
    const float yaw = transform()->eulerAngles().y;
    WorldAngularVelocity = (yaw - previousYaw_) / step;
    previousYaw_ = yaw;
  }
  if (m_Free && m_Track) {
    totalTime += step;
    Place(totalTime);
  }
}

void Wheel::Place(float x) {
  platform::GameObject* object = gameObject();
  if (object == nullptr || !object->IsAlive()) {
    platform::Log::Info("===wheel=============@");
    return;
  }
  const Desc& current = RouletteTools::CurrentTrackDesc;
  // Without a current description there is no start speed: the yaw stays.
  if (!m_Track || !current) return;
  const float s = current->WheelStartSpeed;
  const float t = x - m_DropTime;
  float yaw;
  if (t < 0) {
    yaw = s * roulette::kRadToDeg * (x - m_LoopTime) + current->StartWheelAngle() + _addTime;
  } else {
    yaw = m_Track->track->ApproximateWhellAngle(t) + (m_DropTime - m_LoopTime) * s * roulette::kRadToDeg +
          std::trunc(_addTime);
  }
  if (RouletteTools::_TrackReverse) yaw = -yaw;
  const platform::Vector3 euler = transform()->eulerAngles();
  transform()->SetEulerAngles({euler.x, yaw, euler.z});
}
