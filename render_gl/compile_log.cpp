/*
 * Scans a log line by line and returns at the first line containing "error", keeping the first
 * non-blank line as a fallback. A number that can not be read costs only the line number, not the
 * message.
 */
#include "render_gl/compile_log.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace RenderGl {
namespace {

// Reads digits at `i`, moving past them; -1 when there are none or they do not fit a long.
long Digits(const std::string& s, size_t& i) {
  const size_t start = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  long value = -1;
  // On overflow from_chars reports a fault, yet i is already past the digits.
  const auto [end, fault] = std::from_chars(s.data() + start, s.data() + i, value);
  (void)end;
  return i == start || fault != std::errc() ? -1 : value;
}

std::string Trim(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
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
    // The first number is the source string's, the second the line: in "0:12(5)" Digits reads 0,
    // stops at the colon, then reads 12.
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
    // Searching from "error" on skips the colons before it: "error C0000: what" becomes "what".
    if (colon != std::string::npos) what = Trim(what.substr(colon + 1));
    if (number >= 0) return file + ":" + std::to_string(number) + ": " + what;
    return file + ": " + what;
  }
  return file + ": " + (first.empty() ? "the compiler gives no reason" : first);
}

}  // namespace RenderGl
