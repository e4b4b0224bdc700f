/*
 * Reads whole files into memory behind checks of type and size. Both public functions go through
 * the internal Read, which sorts the outcome into a ReadFault, and each turns that fault into its
 * own message: ReadRegularFile leaves the file unnamed, while ReadAssetFile first has the path
 * checked and then quotes it. The system's own error text travels beside the fault in `why`, and
 * an empty `why` selects the shorter wording.
 */
#include "engine/asset_file.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <fstream>

namespace Engine {

namespace fs = std::filesystem;

namespace {

enum class ReadFault { None, Missing, NotRegular, Unreadable, TooBig };

// On a fault `bytes` is left empty. `size` holds the measured size on TooBig, which the callers
// print.
ReadFault Read(const fs::path& file, uintmax_t maxBytes, std::string& bytes, uintmax_t& size,
               std::string& why) {
  bytes.clear();
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A status that could not be determined also counts as not existing, so it is reported as
  // Missing.
  if (!fs::exists(status)) return ReadFault::Missing;
  // Never opened: a FIFO would block the open, a device never ends.
  if (!fs::is_regular_file(status)) return ReadFault::NotRegular;
  size = fs::file_size(file, ec);
  // Must come before the size check: on failure file_size returns the largest uintmax_t, which
  // would pass for a huge file.
  if (ec) {
    why = ec.message();
    return ReadFault::Unreadable;
  }
  if (size > maxBytes) return ReadFault::TooBig;
  std::ifstream in(file, std::ios::binary);
  if (!in) return ReadFault::Unreadable;
  // Read no more than the limit even if the file grew since it was measured.
  bytes.resize(static_cast<size_t>(size));
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // A file that shrank after it was measured is cut to what arrived; otherwise its tail would be
  // zeros.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return ReadFault::None;
}

std::string Beyond(uintmax_t size, uintmax_t maxBytes) {
  return std::to_string(size) + " bytes, beyond the limit of " + std::to_string(maxBytes);
}

}  // namespace

bool ReadRegularFile(const fs::path& file, uintmax_t maxBytes, std::string& bytes,
                     std::string& problem) {
  uintmax_t size = 0;
  std::string why;
  switch (Read(file, maxBytes, bytes, size, why)) {
    case ReadFault::None: problem.clear(); return true;
    case ReadFault::Missing: problem = "can not open the file"; break;
    case ReadFault::NotRegular:
      problem = "not a regular file: a folder, a FIFO or a device can not be read";
      break;
    case ReadFault::Unreadable:
      problem =
          why.empty() ? "can not read the file" : Log::Format("can not read the file: {0}", why);
      break;
    case ReadFault::TooBig: problem = Log::Format("the file is {0}", Beyond(size, maxBytes)); break;
  }
  return false;
}

bool ReadAssetFile(const fs::path& assetRoot, std::string_view path, uintmax_t maxBytes,
                   std::string& bytes, std::string& problem) {
  bytes.clear();
  // Also refuses what is not a regular file (a folder, a FIFO, a device).
  problem = AssetFileProblem(assetRoot, path);
  if (!problem.empty()) return false;
  const std::string name(path);
  uintmax_t size = 0;
  std::string why;
  switch (Read(assetRoot / fs::path(name), maxBytes, bytes, size, why)) {
    case ReadFault::None: return true;
    case ReadFault::Missing:
    // Reached when the file vanished or was replaced after the check above.
    case ReadFault::NotRegular: problem = "no file '" + name + "' in the asset folder"; break;
    case ReadFault::Unreadable:
      problem = why.empty() ? Log::Format("can not read '{0}'", name)
                            : Log::Format("can not read '{0}': {1}", name, why);
      break;
    case ReadFault::TooBig:
      problem = Log::Format("'{0}' is {1}", name, Beyond(size, maxBytes));
      break;
  }
  return false;
}

}  // namespace Engine
