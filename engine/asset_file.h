// Reading a file that level data names under the asset folder (a shader's source, a sprite's
// picture) whole into memory, refused when it is not a regular file or beyond a size limit, so
// a FIFO or a huge file ends in one clear error instead of a block or an exhausted memory.
//   1. std::string bytes, why;
//   2. if (!Engine::ReadAssetFile(assetRoot, "shaders/a.frag", kMaxShaderSourceBytes, bytes, why))
//   ...
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// The file `path` (relative, checked as AssetFileProblem does) under `assetRoot` into `bytes`.
// False with `problem` ("no file 'x' in the asset folder", "'x' is 5000000 bytes, beyond the
// limit of 1048576") when it can not be read.
bool ReadAssetFile(const std::filesystem::path& assetRoot, std::string_view path,
                   uintmax_t maxBytes, std::string& bytes, std::string& problem);

// The same for a file the user names (a path of the command line, anywhere): `file` into
// `bytes`, false with `problem` ("no file 'x'", "'x' is not a regular file", "'x' is 5000000
// bytes, beyond the limit of 1048576") when it can not be read.
bool ReadRegularFile(const std::filesystem::path& file, uintmax_t maxBytes, std::string& bytes,
                     std::string& problem);

}  // namespace Engine
