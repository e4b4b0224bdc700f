#include "engine/asset_file.h"

#include "engine/resources.h"

#include <fstream>

namespace Engine {

namespace fs = std::filesystem;

namespace {

// A regular file `file`, called `name` in messages, read whole when it is no larger than
// `maxBytes`.
bool ReadSized(const fs::path& file, const std::string& name, uintmax_t maxBytes,
               std::string& bytes, std::string& problem) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    problem = "can not read '" + name + "': " + ec.message();
    return false;
  }
  if (size > maxBytes) {
    problem = "'" + name + "' is " + std::to_string(size) + " bytes, beyond the limit of " +
              std::to_string(maxBytes);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "can not open '" + name + "'";
    return false;
  }
  // Read no more than the limit even if the file grew since it was measured.
  bytes.resize(static_cast<size_t>(size));
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return true;
}

}  // namespace

bool ReadAssetFile(const fs::path& assetRoot, std::string_view path, uintmax_t maxBytes,
                   std::string& bytes, std::string& problem) {
  bytes.clear();
  // Also refuses what is not a regular file (a folder, a FIFO, a device).
  problem = AssetFileProblem(assetRoot, path);
  if (!problem.empty()) return false;
  return ReadSized(assetRoot / fs::path(std::string(path)), std::string(path), maxBytes, bytes,
                   problem);
}

bool ReadRegularFile(const fs::path& file, uintmax_t maxBytes, std::string& bytes,
                     std::string& problem) {
  bytes.clear();
  problem.clear();
  const std::string name = file.string();
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) {
    problem = "no file '" + name + "'";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    problem = "'" + name + "' is not a regular file";
    return false;
  }
  return ReadSized(file, name, maxBytes, bytes, problem);
}

}  // namespace Engine
