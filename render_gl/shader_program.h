// A linked GL program from GLSL sources, with its uniform locations looked up once by name.
//   1. ShaderProgram p;  if (!p.Build(vert, frag, "shaders/a.vert", "shaders/a.frag", error)) ...
//   2. glUseProgram(p.Id());  glUniform1f(p.Uniform("_FogStart"), 40.0f);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace RenderGl {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles both stages and links them. False, with `error` naming the file and the line of
  // the first fault the driver reports ("shaders/a.frag:12: syntax error ..."), when they do not.
  bool Build(const std::string& vertexSource, const std::string& fragmentSource,
             const std::string& vertexName, const std::string& fragmentName, std::string& error);
  uint32_t Id() const { return id_; }
  // The location of a uniform, -1 when the program has none of that name (or does not use it).
  int Uniform(std::string_view name);

 private:
  uint32_t id_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

}  // namespace RenderGl
