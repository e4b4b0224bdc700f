// Reading a file whole into memory, refused when it is not a regular file or beyond a size
// limit, so a FIFO, a device or a huge file ends in one clear error instead of a block or an
// exhausted memory. Every file the program reads goes through here: the project file, scenes,
// resources, input scripts, and what level data names under the asset folder (a shader's source,
// a sprite's picture).
//   1. std::string bytes, why;
//   2. if (!Engine::ReadAssetFile(assetRoot, "shaders/a.frag", kMaxShaderSourceBytes, bytes, why))
//   3. if (!Engine::ReadRegularFile(file, kMaxLevelFileBytes, bytes, why)) error = file + ": " +
//   why;
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Bytes of one level-data file (a scene, a template or data asset, the project file) or input
// script: far above any level (the shipped ones are a few kilobytes).
constexpr uintmax_t kMaxLevelFileBytes = 64u << 20;

// The regular file `file` (a link to one counts) into `bytes`. False with `problem` ("can not
// open the file", "not a regular file: a folder, a FIFO or a device", "5000000 bytes, beyond the
// limit of 1048576"), which names no file: the caller puts it in front.
bool ReadRegularFile(const std::filesystem::path& file, uintmax_t maxBytes, std::string& bytes,
                     std::string& problem);

// The file `path` (relative, checked as AssetFileProblem does) under `assetRoot` into `bytes`.
// False with `problem` ("no file 'x' in the asset folder", "'x' is 5000000 bytes, beyond the
// limit of 1048576") when it can not be read.
bool ReadAssetFile(const std::filesystem::path& assetRoot, std::string_view path,
                   uintmax_t maxBytes, std::string& bytes, std::string& problem);

}  // namespace Engine
