#include "render_gl/shader_program.h"

#include <epoxy/gl.h>

#include <cctype>
#include <sstream>
#include <vector>

namespace RenderGl {
namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

// Reads digits at `i`; -1 when there are none.
long Digits(const std::string& s, size_t& i) {
  const size_t start = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  return i == start ? -1 : std::stol(s.substr(start, i - start));
}

std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

GLuint Compile(GLenum stage, const std::string& source, const std::string& name, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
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

std::string DescribeCompileLog(const std::string& file, const std::string& log) {
  std::istringstream lines(log);
  std::string line;
  std::string first;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty()) continue;
    if (first.empty()) first = line;
    const size_t err = line.find("error");
    if (err == std::string::npos) continue;
    // "0:12(5): error: what" or "0(12) : error C0000: what"
    size_t i = 0;
    long number = -1;
    if (Digits(line, i) >= 0 && i < line.size()) {
      if (line[i] == ':') {
        ++i;
        number = Digits(line, i);
      } else if (line[i] == '(') {
        ++i;
        number = Digits(line, i);
      }
    }
    std::string what = line.substr(err);
    const size_t colon = what.find(':');
    if (colon != std::string::npos) what = Trim(what.substr(colon + 1));
    if (number >= 0) return file + ":" + std::to_string(number) + ": " + what;
    return file + ": " + what;
  }
  return file + ": " + (first.empty() ? "the compiler gives no reason" : first);
}

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::Build(const std::string& vertexSource, const std::string& fragmentSource,
                          const std::string& vertexName, const std::string& fragmentName, std::string& error) {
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
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = Trim(InfoLog(program, true));
    error = vertexName + " and " + fragmentName + " do not link: " + log.substr(0, log.find('\n'));
    glDeleteProgram(program);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = program;
  uniforms_.clear();
  return true;
}

int ShaderProgram::Uniform(std::string_view name) {
  const std::string key(name);
  const auto it = uniforms_.find(key);
  if (it != uniforms_.end()) return it->second;
  const int location = id_ ? glGetUniformLocation(id_, key.c_str()) : -1;
  uniforms_.emplace(key, location);
  return location;
}

}  // namespace RenderGl
