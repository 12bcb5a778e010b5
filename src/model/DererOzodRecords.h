#pragma once

#include <cstdint>
#include <string_view>

#include "core/DependencyObject.h"
#include "platform/runtime/HostObject.h"

// Older room, emote and task records the client carries; nothing in it makes
// or reads them. Plain property bags, each property stored under its own name
// (LegacyRecordsBind.cpp lists them with their defaults).
namespace DererOzod {

class RoomInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("DererOzod.RoomInfo")

 public:
  // Stores the text with its second and third characters exchanged ("1234"
  // as "1324"); a text of fewer than three characters fails and stores nothing.
  void set_sorttableid(std::string_view text);
};

class SmileObj : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("DererOzod.SmileObj")

 public:
  static constexpr std::int32_t XUANCAI = 7;
  static constexpr std::int32_t MOFA = 8;
};

class TaskInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("DererOzod.TaskInfo")
};

class TaskTextInfo : public zu::framework::data::DependencyObject {
  PLATFORM_CLASS("DererOzod.TaskTextInfo")
};

}  // namespace DererOzod
