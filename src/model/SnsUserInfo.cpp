#include "model/SnsUserInfo.h"

std::shared_ptr<SnsUserInfo> SnsUserInfo::_instance;

std::shared_ptr<SnsUserInfo> SnsUserInfo::instance() {
  if (!_instance) New();
  return _instance;
}

std::shared_ptr<SnsUserInfo> SnsUserInfo::New() {
  auto record = std::make_shared<SnsUserInfo>();
  _instance = record;
  record->SET("gameFriends", platform::Value(platform::ValueList()));
  return record;
}
