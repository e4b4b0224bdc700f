/*
 * Turns a shader's two source files into checked text. ReadShaderSources returns early on path
 * problems or when both stages name one file, then reads each stage and passes it to
 * ShaderSourceTextProblem. That check scans the raw bytes, blanks the comments and looks for whole
 * words in what is left. Problems of both stages are gathered before it returns, and the output
 * texts stay filled only when there are none.
 */
#include "engine/shader_sources.h"

#include "engine/asset_file.h"
#include "engine/render.h"

#include <cctype>
#include <cstdio>
#include <tuple>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// The cast matters: isalnum is undefined for negative values, which UTF-8 bytes give where char is
// signed.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text with its comments turned into spaces, so a word named only in a comment does not
// count; line breaks stay.
std::string WithoutComments(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '/' && out[i + 1] == '/') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out[i] == '/' && out[i + 1] == '*') {
      out[i] = out[i + 1] = ' ';
      // Steps past the opening mark, so its star can not also serve as the star of the closing
      // one. Without a closing mark the text is blanked to its end.
      i += 2;
      while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
        if (out[i] != '\n') out[i] = ' ';
        ++i;
      }
      if (i < out.size()) out[i] = ' ';
      if (i + 1 < out.size()) out[i + 1] = ' ';
    }
  }
  return out;
}

// Where `word` stands as a whole word in `code` from `from` on, or npos.
size_t FindWord(const std::string& code, std::string_view word, size_t from = 0) {
  for (size_t at = code.find(word, from); at != std::string::npos; at = code.find(word, at + 1)) {
    const size_t end = at + word.size();
    // In "domain main()" the hit at 2 fails because 'o' stands before it, and the search goes on
    // to the one at 7.
    if ((at == 0 || !IsWordChar(code[at - 1])) && (end == code.size() || !IsWordChar(code[end])))
      return at;
  }
  return std::string::npos;
}

// The word `main` followed by an opening parenthesis: a function of that name.
bool HasMain(const std::string& code) {
  for (size_t at = FindWord(code, "main"); at != std::string::npos;
       at = FindWord(code, "main", at + 1)) {
    size_t i = at + 4;
    while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
    if (i < code.size() && code[i] == '(') return true;
  }
  return false;
}

bool SameFile(const fs::path& assetRoot, const std::string& a, const std::string& b) {
  // Comparing the paths as text settles "a/../x.vert" against "x.vert" without the disk;
  // equivalent then catches links to one file. With the error code it returns false instead of
  // throwing when a file can not be examined.
  if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal()) return true;
  std::error_code ec;
  return fs::equivalent(assetRoot / a, assetRoot / b, ec);
}

}  // namespace

std::string ShaderSourceTextProblem(std::string_view text, ShaderStage stage) {
  size_t firstInk = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Tabs, line breaks, form feeds and UTF-8 in comments are text; other control bytes are not.
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7f) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02x", c);
      return std::string("is not text: byte ") + byte + " at " + std::to_string(i);
    }
    if (firstInk == std::string_view::npos && !std::isspace(c)) firstInk = i;
  }
  if (firstInk == std::string_view::npos) return "is empty";
  // The scan above ran on the raw text, so a control byte inside a comment is refused too. A text
  // of nothing but comments is not empty and fails on the missing main().
  const std::string code = WithoutComments(text);
  if (!HasMain(code)) return "has no main()";
  const bool writesPosition = FindWord(code, "gl_Position") != std::string::npos;
  if (stage == ShaderStage::Vertex && !writesPosition) return "never writes gl_Position";
  if (stage == ShaderStage::Fragment && writesPosition)
    return "writes gl_Position, as only a vertex stage does";
  return {};
}

std::vector<std::string> ReadShaderSources(const fs::path& assetRoot, const Shader& shader,
                                           ShaderSourceTexts& out) {
  out = {};
  std::vector<std::string> problems = shader.SourceFileProblems(assetRoot);
  const ShaderSource& source = shader.source;
  if (!problems.empty() || source.IsEmpty()) return problems;
  if (SameFile(assetRoot, source.vertex, source.fragment)) {
    problems.push_back("field 'source.fragment': '" + source.fragment +
                       "' is the vertex stage's file; a fragment stage needs its own");
    return problems;
  }
  for (const auto& [stage, path, text] :
       {std::tuple{ShaderStage::Vertex, &source.vertex, &out.vertex},
        std::tuple{ShaderStage::Fragment, &source.fragment, &out.fragment}}) {
    const char* field = stage == ShaderStage::Vertex ? "vertex" : "fragment";
    std::string why;
    if (!ReadAssetFile(assetRoot, *path, kMaxShaderSourceBytes, *text, why))
      problems.push_back(std::string("field 'source.") + field + "': " + why);
    else if (why = ShaderSourceTextProblem(*text, stage); !why.empty())
      problems.push_back(std::string("field 'source.") + field + "': '" + *path + "' " + why);
  }
  // One good stage is dropped along with the faulty one, so the caller is not left with half a
  // pair.
  if (!problems.empty()) out = {};
  return problems;
}

}  // namespace Engine
