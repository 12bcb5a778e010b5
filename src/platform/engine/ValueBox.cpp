/*
 * Turns the engine's value types into records and texts, and reads them back from what a script or
 * untyped host code hands over. RecordOf and TextOf supply what a ValueBox gives as its copy and
 * its string. Reading runs through ReadEngineValue, which tries a box first and then the fields by
 * name or position, writing straight into the caller's value. Fields that are not given therefore
 * keep what that value held before, and a ScriptError thrown midway can leave it partly filled.
 */
#include "platform/engine/ValueBox.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

namespace platform {

namespace {

// Ties a field's name to its address inside the caller's output value, so a list of these is good
// only while that value lives.
struct FloatField {
  const char* name;
  float* slot;
};

ValueDict Record(std::initializer_list<std::pair<const char*, Value>> fields) {
  ValueDict record;
  record.Reserve(fields.size());
  for (const auto& [name, value] : fields) record.Set(name, value);
  return record;
}

// The host form a value arrives as: itself, or a held table's copy.
Value FormOf(const Value& value) { return value.IsObject() ? HostForm(value) : value; }

void ReadNumber(const Value& number, const FloatField& field, std::string_view className) {
  // Null counts as absent, so the slot keeps its value; anything else that is not a number throws
  // rather than being passed over.
  if (number.IsNull()) return;
  if (!number.IsNumber()) {
    throw ScriptError("the field '" + std::string(field.name) + "' of a " + std::string(className) +
                      " must be a number");
  }
  *field.slot = static_cast<float>(number.AsDouble());
}

// The fields of a record by name, or of a list in order ({1, 2, 3} is a
// 3-vector, as templates write it); absent ones keep their values. False
// for anything else.
bool ReadFloats(const Value& value, std::string_view className, std::initializer_list<FloatField> fields) {
  // The record or the list is taken from this form below, so it stays in a local until the reading
  // is done.
  const Value form = FormOf(value);
  if (const auto record = form.AsDict()) {
    // The walk goes over the expected fields, not the record's entries, so unknown names are
    // ignored: {x = 1, w = 5} read into a 3-vector sets x alone.
    for (const FloatField& field : fields) {
      if (const Value* found = record->Find(std::string_view(field.name))) ReadNumber(*found, field, className);
    }
    return true;
  }
  const auto list = form.AsList();
  if (!list) return false;
  // Checked before any slot is written, so a list that is too long changes nothing: three numbers
  // for a 2-vector throw with "has 2 fields, got a list of 3".
  if (list->size() > fields.size()) {
    throw ScriptError("a " + std::string(className) + " has " + std::to_string(fields.size()) + " fields, got a list of " +
                      std::to_string(list->size()));
  }
  // Fields are matched by position, and a null entry still uses up its field: 1, null, 3 sets x
  // and z and leaves y as it was.
  const FloatField* field = fields.begin();
  for (const Value& number : *list) ReadNumber(number, *field++, className);
  return true;
}

// For the types whose fields are not all numbers. A box is copied whole, a record goes to fill,
// and a list is refused with false, since it has no names to go by.
template <class T, class Fill>
bool ReadBoxOrRecord(const Value& value, T& out, Fill fill) {
  if (auto box = value.AsObject<ValueBox<T>>()) {
    out = box->value;
    return true;
  }
  const auto record = FormOf(value).AsDict();
  if (!record) return false;
  fill(*record);
  return true;
}

// A box of the type itself, else its fields.
template <class T>
bool ReadBoxOrFloats(const Value& value, T& out, std::initializer_list<FloatField> fields) {
  if (auto box = value.AsObject<ValueBox<T>>()) {
    out = box->value;
    return true;
  }
  return ReadFloats(value, T::kClassName, fields);
}

}  // namespace

// ---- records and texts -----------------------------------------------------------

ValueDict RecordOf(const Vector2& v) { return Record({{"x", Value(v.x)}, {"y", Value(v.y)}}); }
ValueDict RecordOf(const Vector3& v) { return Record({{"x", Value(v.x)}, {"y", Value(v.y)}, {"z", Value(v.z)}}); }
ValueDict RecordOf(const Quaternion& q) {
  return Record({{"x", Value(q.x)}, {"y", Value(q.y)}, {"z", Value(q.z)}, {"w", Value(q.w)}});
}
ValueDict RecordOf(const Color& c) {
  return Record({{"r", Value(c.r)}, {"g", Value(c.g)}, {"b", Value(c.b)}, {"a", Value(c.a)}});
}
ValueDict RecordOf(const Rect& r) {
  return Record({{"x", Value(r.x)}, {"y", Value(r.y)}, {"width", Value(r.width)}, {"height", Value(r.height)}});
}
// The two positions become nested records and the phase its integer; the Touch reader looks for
// these same names, so a key renamed here must be renamed there too.
ValueDict RecordOf(const Touch& t) {
  return Record({{"fingerId", Value(t.fingerId)},
                 {"position", Value(RecordOf(t.position))},
                 {"deltaPosition", Value(RecordOf(t.deltaPosition))},
                 {"phase", Value(static_cast<int>(t.phase))},
                 {"tapCount", Value(t.tapCount)}});
}
ValueDict RecordOf(const Scene& s) { return Record({{"name", Value(s.name)}}); }
ValueDict RecordOf(const TextAsset& t) { return Record({{"name", Value(t.name)}, {"text", Value(t.bytes)}}); }

// A text too long for the buffer is cut short by snprintf, never written past it; (1, 2.5) gives
// "(1.0, 2.5)".
std::string TextOf(const Vector2& v) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)", double{v.x}, double{v.y});
  return text;
}
std::string TextOf(const Vector3& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", double{v.x}, double{v.y}, double{v.z});
  return text;
}
std::string TextOf(const Quaternion& q) {
  char text[128];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f, %.1f)", double{q.x}, double{q.y}, double{q.z}, double{q.w});
  return text;
}
// Three decimals where vectors get one, so a channel of 0.5 shows as 0.500.
std::string TextOf(const Color& c) {
  char text[128];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", double{c.r}, double{c.g}, double{c.b}, double{c.a});
  return text;
}
std::string TextOf(const Rect& r) {
  char text[160];
  std::snprintf(text, sizeof text, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", double{r.x}, double{r.y},
                double{r.width}, double{r.height});
  return text;
}
// Finger 1 at (10, 20) in the phase numbered 0 gives "Touch(1, (10.0, 20.0), 0)".
std::string TextOf(const Touch& t) {
  return "Touch(" + std::to_string(t.fingerId) + ", " + TextOf(t.position) + ", " +
         std::to_string(static_cast<int>(t.phase)) + ")";
}
std::string TextOf(const Scene& s) { return s.name; }
std::string TextOf(const TextAsset& t) { return t.bytes; }

// ---- reading -----------------------------------------------------------------------

namespace detail {

bool ReadEngineValue(const Value& value, Vector2& out) {
  if (auto box = value.AsObject<ValueBox<Vector3>>()) {
    // The z is dropped: a boxed (1, 2, 3) reads as (1, 2).
    out = {box->value.x, box->value.y};
    return true;
  }
  return ReadBoxOrFloats(value, out, {{"x", &out.x}, {"y", &out.y}});
}

bool ReadEngineValue(const Value& value, Vector3& out) {
  if (auto box = value.AsObject<ValueBox<Vector2>>()) {
    // Writes z as 0 outright. Read as a record of x and y, the 2-vector would leave whatever z the
    // output held before.
    out = {box->value.x, box->value.y, 0};
    return true;
  }
  return ReadBoxOrFloats(value, out, {{"x", &out.x}, {"y", &out.y}, {"z", &out.z}});
}

bool ReadEngineValue(const Value& value, Quaternion& out) {
  return ReadBoxOrFloats(value, out, {{"x", &out.x}, {"y", &out.y}, {"z", &out.z}, {"w", &out.w}});
}

bool ReadEngineValue(const Value& value, Color& out) {
  return ReadBoxOrFloats(value, out, {{"r", &out.r}, {"g", &out.g}, {"b", &out.b}, {"a", &out.a}});
}

bool ReadEngineValue(const Value& value, Rect& out) {
  return ReadBoxOrFloats(value, out, {{"x", &out.x}, {"y", &out.y}, {"width", &out.width}, {"height", &out.height}});
}

bool ReadEngineValue(const Value& value, Touch& out) {
  return ReadBoxOrRecord(value, out, [&out](const ValueDict& r) {
    out.fingerId = static_cast<int>(r.Get("fingerId").AsInt());
    // Results are not looked at: a position that cannot be read leaves the one already there,
    // while a field in it that is not a number still throws.
    ReadEngineValue(r.Get("position"), out.position);
    ReadEngineValue(r.Get("deltaPosition"), out.deltaPosition);
    out.phase = static_cast<TouchPhase>(r.Get("phase").AsInt());
    // Written only when present and a number, so a record without it keeps the count the output
    // came with.
    if (const Value* taps = r.Find(std::string_view("tapCount")); taps && taps->IsNumber()) {
      out.tapCount = static_cast<int>(taps->AsInt());
    }
  });
}

bool ReadEngineValue(const Value& value, Scene& out) {
  return ReadBoxOrRecord(value, out, [&out](const ValueDict& r) { out.name = r.Get("name").AsText(); });
}

bool ReadEngineValue(const Value& value, TextAsset& out) {
  return ReadBoxOrRecord(value, out, [&out](const ValueDict& r) {
    out.name = r.Get("name").AsText();
    // The bytes travel under the key "text", as RecordOf writes them.
    out.bytes = r.Get("text").AsText();
  });
}

void ThrowValueRequired(std::string_view className, const Value& given) {
  throw ScriptError("a " + std::string(className) + " is required, got " +
                    (given.IsNull() ? std::string("nil") : std::string(Value::TypeName(given.type()))));
}

}  // namespace detail

}  // namespace platform
