// Reads one component's or data asset's level-data fields from its JSON object, reporting the
// first fault with the path of the field ("speeds[2]", "shape.radius").
//   1. FieldReader reader(file, json);               // `file` takes faults and resolves refs
//   2. component.Fields(reader);                     // each field given replaces its value
//   3. reader.UnusedKey({"type", "enabled"});        // a key no field took, to refuse it
#pragma once

#include "engine/field_visitor.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class FieldReader final : public FieldVisitor {
 public:
  // The file being read: where the reader's faults go, and what its references name.
  class File {
   public:
    virtual bool Failed() const = 0;
    // `where` is the field's path, empty for the record itself.
    virtual void Fail(const std::string& where, const std::string& problem) = 0;
    // A value read and replaced: told with the same place as a fault, the file still loads.
    virtual void Warn(const std::string& where, const std::string& problem) = 0;
    // Points `field` at what {"ref": ...} or {"resource": ...} names; false with a problem.
    virtual bool ResolveRef(const nlohmann::json& j, RefField& field, std::string& problem) = 0;
    virtual ~File() = default;
  };

  // `replaceLists`: a list given starts empty instead of keeping the elements already there, so
  // an override of a placed template's list means the list as written.
  FieldReader(File& file, const nlohmann::json& object, bool replaceLists = false);

  // Keys of the outermost object that no field took, besides `allowed`.
  std::string UnusedKey(const std::set<std::string>& allowed) const;

  // A whole number, or nothing when `j` is none or lies beyond 64 bits.
  static std::optional<int64_t> WholeNumber(const nlohmann::json& j);
  // A number that a float holds: beyond its range it would turn into infinity.
  static bool ToFloat(const nlohmann::json& j, float& out);
  static constexpr const char* kFloatRange = "number out of the range of a float (about 3.4e38)";

  void Visit(std::string_view name, bool& v) override;
  void Visit(std::string_view name, int32_t& v) override;
  void Visit(std::string_view name, float& v) override;
  void Visit(std::string_view name, std::string& v) override;
  void Visit(std::string_view name, Vec2& v) override;
  void Visit(std::string_view name, Vec3& v) override;
  void Visit(std::string_view name, Vec4& v) override;
  void Visit(std::string_view name, Rgba& v) override;
  void Visit(std::string_view name, EnumField& v) override;
  void Visit(std::string_view name, RefField& v) override;
  void Visit(std::string_view name, ListField& v) override;
  void Visit(std::string_view name, StructField& v) override;
  void Refuse(std::string_view name, const std::string& problem) override;
  bool Warn(std::string_view name, const std::string& problem) override;

 private:
  struct Frame {
    const nlohmann::json* json;
    bool isObject;     // named lookups; otherwise one list element
    std::string path;  // where this frame sits, for messages
    std::set<std::string> used;
  };

  const nlohmann::json* Lookup(std::string_view name);
  bool Failed() const { return file_.Failed(); }
  void Fail(std::string_view name, const std::string& problem);
  std::string Path(std::string_view name) const;
  bool Numbers(std::string_view name, float* out, size_t min, size_t max);

  File& file_;
  bool replaceLists_;
  std::vector<Frame> frames_;
};

}  // namespace Engine
