#include "engine/asset_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file the user names on the command line may be anything: each row is one thing it may be.
// The problem names no file: its callers put the name in front.
TEST(ReadRegularFile, ReadsAFileWithinTheLimitAndRefusesEverythingElseWithItsReason) {
  const fs::path root =
      fs::temp_directory_path() /
      ("orvo_regular_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "folder");
  std::ofstream(root / "at_limit.json") << std::string(16, 'a');
  std::ofstream(root / "over_limit.json") << std::string(17, 'a');
  std::ofstream(root / "empty.json");
  ASSERT_EQ(mkfifo((root / "fifo.json").c_str(), 0600), 0);
  struct Row {
    const char* name;
    bool reads;
    const char* mustSay;  // in the problem, when refused
    const char* why;
  };
  const Row rows[] = {
      {"at_limit.json", true, "", "as large as the limit: read whole"},
      {"empty.json", true, "", "nothing in it is still a file"},
      {"over_limit.json", false, "17 bytes, beyond the limit of 16", "one byte too many"},
      {"missing.json", false, "can not open the file", "nothing there"},
      {"folder", false, "not a regular file", "a folder"},
      {"fifo.json", false, "not a regular file", "a FIFO would block the read"},
  };
  for (const Row& row : rows) {
    std::string bytes = "left over", problem;
    const bool read = Engine::ReadRegularFile(root / row.name, 16, bytes, problem);
    EXPECT_EQ(read, row.reads) << row.why << ": " << problem;
    if (row.reads) {
      EXPECT_EQ(bytes.size(), fs::file_size(root / row.name)) << row.why;
      EXPECT_TRUE(problem.empty()) << row.why;
    } else {
      EXPECT_TRUE(bytes.empty()) << row.why;
      EXPECT_NE(problem.find(row.mustSay), std::string::npos) << row.why << ": " << problem;
    }
  }
  fs::remove_all(root);
}

}  // namespace
