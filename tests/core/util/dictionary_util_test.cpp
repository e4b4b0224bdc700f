/*
 * Exercises two ways to look up a dictionary: one that takes a pointer and accepts null, and one
 * that takes a reference to an existing map. The tests build maps from word lists keyed by first
 * letter, then read present and absent keys. They tell a null list, which gives no map, from an
 * empty list, which gives an empty map.
 */
#include "core/util/dictionary_extensions.h"
#include "core/util/dictionary_util.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace CoreTest {
namespace {

using Kest::Core::DictionaryExtensions;
using Kest::Core::DictionaryUtil;

const auto kFirstLetter = [](const std::string& s) { return s.substr(0, 1); };

TEST(DictionaryUtilTest, CreateFromAMissingListGivesNothingAndFromAnEmptyOneAnEmptyMap) {
  EXPECT_FALSE(DictionaryUtil::Create<std::string>(
      static_cast<const std::vector<std::string>*>(nullptr), kFirstLetter));
  const std::vector<std::string> empty;
  const auto map = DictionaryUtil::Create<std::string>(&empty, kFirstLetter);
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->empty());
}

TEST(DictionaryUtilTest, CreateKeepsTheFirstValueOfARepeatedKey) {
  // "apple" and "avocado" both give the key "a", "banana" and "blueberry" both give "b". Five
  // words therefore leave three entries, each holding the word that came first in the list.
  const std::vector<std::string> words = {"apple", "banana", "avocado", "blueberry", "cherry"};
  const auto map = DictionaryUtil::Create<std::string>(&words, kFirstLetter);
  ASSERT_TRUE(map);
  const std::unordered_map<std::string, std::string> expected = {
      {"a", "apple"}, {"b", "banana"}, {"c", "cherry"}};
  EXPECT_EQ(*map, expected);
}

TEST(DictionaryUtilTest, GetValueGivesTheDefaultWhenTheMapOrTheKeyIsMissing) {
  const std::unordered_map<std::string, int> map = {{"one", 1}};
  struct Row {
    const char* why;
    const std::unordered_map<std::string, int>* dict;
    std::string key;
    int value;
  };
  const Row rows[] = {
      {"present key", &map, "one", 1},
      {"absent key", &map, "two", 0},
      {"no map at all", nullptr, "one", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((DictionaryUtil::GetValue<std::string, int>(r.dict, r.key)), r.value);
    if (r.dict) {
      EXPECT_EQ(DictionaryExtensions::GetValue(*r.dict, r.key), r.value);
    }
  }
}

}  // namespace
}  // namespace CoreTest
