#include "platform/runtime/ValueJson.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

Json ToJsonTree(const Value& value, int depth) {
  using T = Value::Type;
  if (depth > 256) return nullptr;  // cycles through shared lists end here
  switch (value.type()) {
    case T::None: return nullptr;
    case T::Bool: return value.AsBool();
    case T::UInt64: return static_cast<std::uint64_t>(value.AsInt());
    case T::Float:
    case T::Double:
    case T::Date: return value.AsDouble();
    case T::Text: return value.AsText();
    case T::Bytes: return Json(*value.AsBytes());
    case T::List: {
      Json array = Json::array();
      for (const Value& item : *value.AsList()) array.push_back(ToJsonTree(item, depth + 1));
      return array;
    }
    case T::Dict: {
      Json object = Json::object();
      for (const auto& [key, item] : *value.AsDict()) object[key] = ToJsonTree(item, depth + 1);
      return object;
    }
    case T::Object:
    case T::Callable: return value.IsNull() ? Json(nullptr) : Json(value.ToString());
    default: return value.AsInt();
  }
}

Value FromJsonTree(const Json& json) {
  switch (json.type()) {
    case Json::value_t::boolean: return Value(json.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return Value(json.get<double>());
    case Json::value_t::string: return Value(json.get<std::string>());
    case Json::value_t::array: {
      ValueList list;
      list.reserve(json.size());
      for (const Json& item : json) list.push_back(FromJsonTree(item));
      return Value(std::move(list));
    }
    case Json::value_t::object: {
      ValueDict dict;
      for (const auto& [key, item] : json.items()) dict.Set(key, FromJsonTree(item));
      return Value(std::move(dict));
    }
    default: return Value();
  }
}

}  // namespace

std::string ToJson(const Value& value) {
  return ToJsonTree(value, 0).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Value> FromJson(std::string_view text, int maxDepth) {
  bool tooDeep = false;
  Json::parser_callback_t limit = [&](int level, Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
      if (level >= maxDepth) tooDeep = true;
    }
    return !tooDeep;
  };
  Json json = Json::parse(text.begin(), text.end(), limit, false);
  if (json.is_discarded() || tooDeep) return std::nullopt;
  return FromJsonTree(json);
}

}  // namespace platform
