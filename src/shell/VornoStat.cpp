#include "shell/VornoStat.h"

#include "platform/runtime/ValueJson.h"
#include "shell/ExternalInterface.h"

std::string VornoStat::PointJson(const std::string& point, const platform::Value& value,
                                 const std::string& category) {
  platform::ValueDict record;
  record.Set("point", point);
  record.Set("value", value);
  record.Set("cate", category);
  return platform::ToJson(platform::Value(std::move(record)));
}

void VornoStat::setPoint(const std::string& point, const platform::Value& value, const std::string& category) {
  ExternalInterface::callExtern(ExternalInterface::CMDID_APP_AND_IOS_STAT,
                                ExternalInterfaceCallback([](const std::string&) {}),
                                PointJson(point, value, category));
}
