// A shader asset's GLSL sources, read and checked as text in the one way the window and
// `orvo check` share, before any driver sees them: each stage's file is text with a main(),
// the vertex stage writes gl_Position, and the fragment stage is neither the vertex file nor a
// vertex source, so level data can not make a driver link a vertex shader as a fragment one.
//   1. Engine::ShaderSourceTexts sources;
//   2. for (const std::string& p : Engine::ReadShaderSources(assetRoot, shader, sources))
//   Log::Error(...);
//   3. if (problems.empty()) program.Build(sources.vertex, sources.fragment, ...);
// The checks read words outside comments; they are no GLSL parser, and the driver still
// reports every other fault when it compiles.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Shader;

enum class ShaderStage { Vertex, Fragment };

// Bytes of one stage's source file: a hundred times the largest the game ships.
inline constexpr uintmax_t kMaxShaderSourceBytes = uintmax_t{1} << 20;

struct ShaderSourceTexts {
  std::string vertex;
  std::string fragment;
};

// Why `text` can not be the source of `stage` ("is empty", "is not text: byte 0x00 at 12",
// "has no main()", "never writes gl_Position", "writes gl_Position, as only a vertex stage
// does"), or empty.
std::string ShaderSourceTextProblem(std::string_view text, ShaderStage stage);

// Reads both source files of `shader` under `assetRoot` into `out`; the problems, one
// "field 'source.<stage>': ..." per faulty file, empty when both are fine. A shader without
// sources (one the renderer brings itself) has none.
std::vector<std::string> ReadShaderSources(const std::filesystem::path& assetRoot,
                                           const Shader& shader, ShaderSourceTexts& out);

}  // namespace Engine
