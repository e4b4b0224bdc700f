/*
 * Compiles a vertex and a fragment shader, links them into a GL program and caches its uniform
 * locations. Build finishes the new program before it touches the stored one, so after a failed
 * rebuild the old program and its locations still work. Uniform asks the driver once for a name
 * and answers later calls from the map. Build needs a current GL context, and so does destruction
 * once a program exists.
 */
#include "render_gl/shader_program.h"

#include "render_gl/compile_log.h"

#include "render_gl/gl_api.h"

#include <cctype>
#include <vector>

namespace RenderGl {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // At least one zero byte, so a reported length of 0 still gives a valid empty string.
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

GLuint Compile(GLenum stage, const std::string& source, const std::string& name,
               std::string& error) {
  const GLuint shader = glCreateShader(stage);
  // Kept in a named string because text points into it until glShaderSource has copied the source.
  const std::string portable = PortableShaderSource(source);
  const char* text = portable.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  error = DescribeCompileLog(name, InfoLog(shader, false));
  glDeleteShader(shader);
  return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::Build(const std::string& vertexSource, const std::string& fragmentSource,
                          const std::string& vertexName, const std::string& fragmentName,
                          std::string& error) {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, vertexName, error);
  if (!vertex) return false;
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, fragmentName, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = Trim(InfoLog(program, true));
    // Only the log's first line is kept. Trim has removed leading blank lines, which would
    // otherwise leave the message empty; with no newline, substr takes the whole log.
    error = vertexName + " and " + fragmentName + " do not link: " + log.substr(0, log.find('\n'));
    glDeleteProgram(program);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = program;
  // Locations belong to one linked program, so the old ones must go with it.
  uniforms_.clear();
  return true;
}

int ShaderProgram::Uniform(std::string_view name) {
  const std::string key(name);
  const auto it = uniforms_.find(key);
  if (it != uniforms_.end()) return it->second;
  const int location = id_ ? glGetUniformLocation(id_, key.c_str()) : -1;
  // A -1 is stored too, so an absent name costs one query; a successful Build forgets it.
  uniforms_.emplace(key, location);
  return location;
}

}  // namespace RenderGl
