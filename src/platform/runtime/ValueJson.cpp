#include "platform/runtime/ValueJson.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

#include "platform/runtime/HeldTable.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Nesting deeper than this is written as null: cycles through shared lists end here.
constexpr int kMaxWriteDepth = 256;

// ---- Writing: the structure by hand, so a dictionary of n keys costs n;
// scalars through the JSON library, for its escaping and number forms.

void WriteText(std::string& out, const std::string& text) {
  out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Write(std::string& out, const Value& value, int depth) {
  using T = Value::Type;
  // Past the depth, or a weak link to a list or dictionary, which closes a
  // cycle JSON cannot hold (and whose copies would multiply).
  if (depth > kMaxWriteDepth || (value.IsWeak() && value.type() != T::Object)) {
    out += "null";
    return;
  }
  switch (value.type()) {
    case T::None: out += "null"; return;
    case T::Bool: out += value.AsBool() ? "true" : "false"; return;
    case T::UInt64: out += std::to_string(static_cast<std::uint64_t>(value.AsInt())); return;
    case T::Float:
    case T::Double:
    case T::Date: out += Json(value.AsDouble()).dump(); return;
    case T::Text: WriteText(out, value.AsText()); return;
    case T::Bytes: {
      out += '[';
      bool first = true;
      for (const std::uint8_t byte : *value.AsBytes()) {
        if (!first) out += ',';
        out += std::to_string(byte);
        first = false;
      }
      out += ']';
      return;
    }
    case T::List: {
      out += '[';
      bool first = true;
      for (const Value& item : *value.AsList()) {
        if (!first) out += ',';
        Write(out, item, depth + 1);
        first = false;
      }
      out += ']';
      return;
    }
    case T::Dict: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : *value.AsDict()) {
        if (!first) out += ',';
        WriteText(out, key.IsText() ? key.text() : key.ToString());
        out += ':';
        Write(out, item, depth + 1);
        first = false;
      }
      out += '}';
      return;
    }
    case T::Object:
      if (value.IsNull()) {
        out += "null";
      } else if (auto table = value.AsObject<HeldTable>()) {
        Write(out, table->Copy(), depth);
      } else {
        WriteText(out, value.ToString());
      }
      return;
    case T::Callable: WriteText(out, value.ToString()); return;
    default: out += std::to_string(value.AsInt()); return;
  }
}

// ---- Reading: events of the JSON library's SAX parser straight into
// values, so objects land in dictionaries with their hash index.

class Builder {
 public:
  explicit Builder(int maxDepth) : maxDepth_(maxDepth) {}

  bool null() { return Put(Value()); }
  bool boolean(bool v) { return Put(Value(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Value(static_cast<double>(v))); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Value(static_cast<double>(v))); }
  bool number_float(Json::number_float_t v, const Json::string_t& /*text*/) { return Put(Value(static_cast<double>(v))); }
  bool string(Json::string_t& v) { return Put(Value(std::move(v))); }
  bool binary(Json::binary_t& /*v*/) { return false; }  // not in JSON text
  bool start_object(std::size_t /*count*/) { return Open(true); }
  bool key(Json::string_t& v) {
    open_.back().key = std::move(v);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t /*count*/) { return Open(false); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const nlohmann::detail::exception& /*e*/) {
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  Value Take() { return std::move(root_); }

 private:
  struct Container {
    bool object = false;
    ValueList list;
    ValueDict dict;
    std::string key;
  };

  bool Put(Value value) {
    if (open_.empty()) {
      root_ = std::move(value);
    } else if (Container& top = open_.back(); top.object) {
      top.dict.Set(top.key, std::move(value));
    } else {
      top.list.push_back(std::move(value));
    }
    return true;
  }
  bool Open(bool object) {
    if (static_cast<int>(open_.size()) >= maxDepth_) {
      tooDeep_ = true;
      return false;
    }
    open_.emplace_back().object = object;
    return true;
  }
  bool Close() {
    Container done = std::move(open_.back());
    open_.pop_back();
    return Put(done.object ? Value(std::move(done.dict)) : Value(std::move(done.list)));
  }

  int maxDepth_;
  bool tooDeep_ = false;
  std::vector<Container> open_;
  Value root_;
};

}  // namespace

std::string ToJson(const Value& value) {
  std::string out;
  Write(out, value, 0);
  return out;
}

std::optional<Value> FromJson(std::string_view text, int maxDepth) {
  Builder builder(maxDepth);
  if (!Json::sax_parse(text.begin(), text.end(), &builder) || builder.tooDeep()) return std::nullopt;
  return builder.Take();
}

}  // namespace platform
