/*
 * Turns JSON values into fields by way of a stack of frames: the constructor pushes the record's
 * object, and list elements and nested structs push their own frame while they are visited. A
 * Visit overload gets its value from Lookup, checks type and range, then writes; a missing key
 * leaves the field as it was. The failed state lives in the File, and once it is set Lookup
 * returns null, so later visits change nothing. UnusedKey belongs after the visits, since Lookup
 * is what marks keys as used.
 */
#include "engine/field_reader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace Engine {

using Json = nlohmann::json;

FieldReader::FieldReader(File& file, const Json& object, bool replaceLists)
    : file_(file), replaceLists_(replaceLists) {
  frames_.push_back({&object, true, {}});
}

std::optional<int64_t> FieldReader::WholeNumber(const Json& j) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    // Parsed non-negative numbers are stored unsigned; 9223372036854775808, one past the int64_t
    // maximum, would turn negative in the cast below.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (j.is_number_integer()) return j.get<int64_t>();
  return std::nullopt;
}

bool FieldReader::ToFloat(const Json& j, float& out) {
  const double d = j.get<double>();
  // Negated so that NaN, which fails the comparison, is refused too; 1e39 is refused, while 0.1 is
  // merely rounded to a float.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

void FieldReader::Visit(std::string_view name, bool& v) {
  if (const Json* j = Lookup(name)) {
    if (!j->is_boolean()) return Fail(name, "expected true or false");
    v = j->get<bool>();
  }
}

void FieldReader::Visit(std::string_view name, int32_t& v) {
  if (const Json* j = Lookup(name)) {
    // A literal such as 3.0 is stored as floating point, so it is refused although its value is
    // whole.
    if (!j->is_number_integer()) return Fail(name, "expected a whole number");
    const std::optional<int64_t> n = WholeNumber(*j);
    if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
      return Fail(name, "number out of the 32-bit range");
    v = static_cast<int32_t>(*n);
  }
}

void FieldReader::Visit(std::string_view name, float& v) {
  if (const Json* j = Lookup(name)) {
    if (!j->is_number()) return Fail(name, "expected a number");
    if (!ToFloat(*j, v)) return Fail(name, kFloatRange);
  }
}

void FieldReader::Visit(std::string_view name, std::string& v) {
  if (const Json* j = Lookup(name)) {
    if (!j->is_string()) return Fail(name, "expected a string");
    v = j->get<std::string>();
  }
}

// These three rely on the components following x contiguously in memory.
void FieldReader::Visit(std::string_view name, Vec2& v) { Numbers(name, &v.x, 2, 2); }
void FieldReader::Visit(std::string_view name, Vec3& v) { Numbers(name, &v.x, 3, 3); }
void FieldReader::Visit(std::string_view name, Vec4& v) { Numbers(name, &v.x, 4, 4); }

void FieldReader::Visit(std::string_view name, Rgba& v) {
  // Alpha starts at 1 rather than at the field's current alpha, so [0.2, 0.4, 0.6] comes out
  // opaque. Reading into a copy leaves v untouched when a number is bad.
  float c[4] = {v.r, v.g, v.b, 1.0f};
  if (Numbers(name, c, 3, 4)) v = {c[0], c[1], c[2], c[3]};
}

void FieldReader::Visit(std::string_view name, ListField& v) {
  const Json* j = Lookup(name);
  if (!j) return;
  if (!j->is_array()) return Fail(name, "expected an array");
  // Emptying first makes the next Resize build fresh elements; otherwise an element already there
  // keeps the fields its JSON leaves out.
  if (replaceLists_) v.Resize(0);
  v.Resize(j->size());
  for (size_t i = 0; i < j->size() && !Failed(); ++i) {
    // The frame is not an object, so a Lookup during the visit yields the element itself.
    frames_.push_back({&(*j)[i], false, Path(name) + "[" + std::to_string(i) + "]"});
    v.VisitElement(i, *this);
    frames_.pop_back();
  }
}

void FieldReader::Visit(std::string_view name, StructField& v) {
  const Json* j = Lookup(name);
  if (!j) return;
  if (!j->is_object()) return Fail(name, "expected an object");
  frames_.push_back({j, true, Path(name)});
  v.VisitFields(*this);
  // After a fault the remaining fields were never looked up, so their keys would wrongly count as
  // unknown. The check runs before the pop because Fail builds its path from this frame.
  if (!Failed()) {
    for (const auto& [key, value] : j->items())
      if (!frames_.back().used.count(key)) {
        Fail(key, "unknown field");
        break;
      }
  }
  frames_.pop_back();
}

void FieldReader::Refuse(std::string_view name, const std::string& problem) {
  // Only the first fault is told: after it the values are no longer read.
  if (!Failed()) Fail(name, problem);
}

bool FieldReader::Warn(std::string_view name, const std::string& problem) {
  if (Failed()) return false;  // nothing after the first fault is read
  file_.Warn(Path(name), problem);
  return true;
}

bool FieldReader::Numbers(std::string_view name, float* out, size_t min, size_t max) {
  const Json* j = Lookup(name);
  if (!j) return false;
  if (!j->is_array() || j->size() < min || j->size() > max) {
    Fail(name, min == max ? "expected an array of " + std::to_string(min) + " numbers"
                          : "expected an array of " + std::to_string(min) + " to " +
                                std::to_string(max) + " numbers");
    return false;
  }
  for (size_t i = 0; i < j->size(); ++i) {
    if (!(*j)[i].is_number()) {
      Fail(name, "expected numbers only");
      return false;
    }
    // Elements are written as they are checked: a fault at index 2 leaves out[0] and out[1]
    // already replaced.
    if (!ToFloat((*j)[i], out[i])) {
      Fail(name, kFloatRange);
      return false;
    }
  }
  return true;
}

std::string FieldReader::Path(std::string_view name) const {
  const std::string& base = frames_.back().path;
  // An empty name adds nothing, so an element stays "speeds[2]", while "radius" inside "shape"
  // becomes "shape.radius".
  if (name.empty()) return base;
  return base.empty() ? std::string(name) : base + "." + std::string(name);
}

void FieldReader::Fail(std::string_view name, const std::string& problem) {
  file_.Fail(Path(name), problem);
}

const Json* FieldReader::Lookup(std::string_view name) {
  if (Failed()) return nullptr;
  Frame& f = frames_.back();
  if (!f.isObject) return f.json;
  const std::string key(name);
  auto it = f.json->find(key);
  if (it == f.json->end()) return nullptr;
  f.used.insert(key);
  return &*it;
}

std::string FieldReader::UnusedKey(const std::set<std::string>& allowed) const {
  // Looks at the outermost frame alone; nested structs have their keys checked in their own Visit.
  const Frame& f = frames_.front();
  for (const auto& [key, value] : f.json->items())
    if (!f.used.count(key) && !allowed.count(key)) return key;
  return {};
}

void FieldReader::Visit(std::string_view name, EnumField& v) {
  const Json* j = Lookup(name);
  if (!j) return;
  const auto entries = v.Entries();
  if (j->is_number_integer()) {
    // Only the values the enumeration names: anything else would be a state no code expects.
    if (const std::optional<int64_t> n = WholeNumber(*j))
      for (const auto& e : entries)
        if (e.value == *n) {
          v.Set(e.value);
          return;
        }
  }
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    for (const auto& e : entries)
      if (e.name == s) {
        v.Set(e.value);
        return;
      }
  }
  // Reached by an unlisted number or name and by a value of another type, so the message lists the
  // accepted names.
  std::string names;
  for (const auto& e : entries)
    names +=
        (names.empty() ? "" : ", ") + (e.name.empty() ? std::string("\"\"") : std::string(e.name));
  Fail(name, "expected one of: " + names);
}

void FieldReader::Visit(std::string_view name, RefField& v) {
  const Json* j = Lookup(name);
  if (!j) return;
  // An explicit null clears the reference, unlike an absent key, which keeps it.
  if (j->is_null()) {
    v.Set(nullptr);
    return;
  }
  std::string problem;
  if (!file_.ResolveRef(*j, v, problem)) Fail(name, problem);
}

}  // namespace Engine
