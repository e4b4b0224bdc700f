#include "engine/strict_json.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Engine {
namespace {

using Json = nlohmann::json;

// JSON nests at most this deep: room for the deepest objects allowed with their fields.
constexpr size_t kMaxJsonDepth = 1024;

// Builds the document itself (nlohmann's own parser would throw for a number beyond double
// range and let the last of two equal keys win), noting where it is for messages.
class StrictJson final : public nlohmann::json_sax<Json> {
 public:
  explicit StrictJson(Json& root) : root_(root) {}

  std::string problem;  // once failed

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(v); }
  bool number_unsigned(number_unsigned_t v) override { return Put(v); }
  bool number_float(number_float_t v, const string_t&) override { return Put(v); }
  bool string(string_t& v) override { return Put(std::move(v)); }
  bool binary(binary_t&) override { return Fail("", "binary values are not JSON"); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    Level& top = open_.back();
    if (top.json->contains(k)) return Fail(Where(false, k), "key '" + k + "' is given twice");
    top.key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string& token, const Json::exception& e) override {
    if (e.id == 406) return Fail(Where(true, {}), "number " + token + " is out of range");
    problem = std::string("malformed JSON: ") + e.what();
    return false;
  }

 private:
  struct Level {
    Json* json;
    std::string key;  // of the value being read, in an object
  };

  Json* Place(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Level& top = open_.back();
    if (top.json->is_array()) {
      top.json->push_back(std::move(v));
      return &top.json->back();
    }
    Json& slot = (*top.json)[top.key];
    slot = std::move(v);
    return &slot;
  }
  bool Put(Json&& v) {
    Place(std::move(v));
    return true;
  }
  bool Open(Json&& v) {
    if (open_.size() >= kMaxJsonDepth)
      return Fail("", "nested deeper than " + std::to_string(kMaxJsonDepth) +
                          " levels");  // no path that long
    open_.push_back({Place(std::move(v)), {}});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  // The path of the value being read ("objects[2].components[0].speed"); `last` adds the
  // innermost level's own key or index, `extra` a key after it.
  std::string Where(bool last, const std::string& extra) const {
    std::string path;
    for (size_t i = 0; i < open_.size(); ++i) {
      const bool innermost = i + 1 == open_.size();
      if (innermost && !last) break;
      const Json& j = *open_[i].json;
      // append, not "[" + ...: GCC 12 at -O3 takes that for an overlapping copy (-Wrestrict).
      if (j.is_array())
        path.append("[").append(std::to_string(innermost ? j.size() : j.size() - 1)).append("]");
      else
        path += (path.empty() ? "" : ".") + open_[i].key;
    }
    if (!extra.empty()) path += (path.empty() ? "" : ".") + extra;
    return path;
  }
  bool Fail(const std::string& where, const std::string& what) {
    problem = where.empty() ? what : "field '" + where + "': " + what;
    return false;
  }

  Json& root_;
  std::vector<Level> open_;
};

}  // namespace

bool ParseLevelJson(const std::string& text, const std::string& fileName, nlohmann::json& out,
                    std::string& error) {
  out = Json();
  StrictJson sax(out);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &sax);
  } catch (const Json::exception& e) {
    sax.problem = std::string("malformed JSON: ") + e.what();
  }
  if (ok) return true;
  error = fileName + ": " + (sax.problem.empty() ? "malformed JSON" : sax.problem);
  out = Json();
  return false;
}

}  // namespace Engine
