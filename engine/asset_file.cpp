#include "engine/asset_file.h"

#include "engine/resources.h"

#include <fstream>

namespace Engine {

namespace fs = std::filesystem;

bool ReadAssetFile(const fs::path& assetRoot, std::string_view path, uintmax_t maxBytes,
                   std::string& bytes, std::string& problem) {
  bytes.clear();
  // Also refuses what is not a regular file (a folder, a FIFO, a device).
  problem = AssetFileProblem(assetRoot, path);
  if (!problem.empty()) return false;
  const std::string name(path);
  const fs::path file = assetRoot / fs::path(name);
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

}  // namespace Engine
