// Logging with positional placeholders ("{0}", "{1}") and a capture sink for tests.
//   1. Log::Warning("{0}->Bind: can NOT bind type [{1}]", "InstanceContainer", name);
//   2. LogCapture capture;  ...  capture.Contains(LogLevel::Warning, "can NOT bind");
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  template <class... Args>
  static void Info(std::string_view format, Args&&... args) {
    Write(LogLevel::Info, Format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(std::string_view format, Args&&... args) {
    Write(LogLevel::Warning, Format(format, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(std::string_view format, Args&&... args) {
    Write(LogLevel::Error, Format(format, std::forward<Args>(args)...));
  }

  // Replaces {0}, {1}, ... A malformed format is written as it stands rather than lost.
  template <class... Args>
  static std::string Format(std::string_view format, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      return std::string(format);
    } else {
      try {
        return fmt::vformat(format, fmt::make_format_args(args...));
      } catch (const fmt::format_error&) {
        return std::string(format);
      }
    }
  }

  static void Write(LogLevel level, std::string text);

  // Where entries go. The default sink prints to stderr; a capture replaces it for its life.
  using Sink = std::function<void(const LogEntry&)>;
  static Sink SetSink(Sink sink);
  // Infos are printed by the default sink only when verbose (the program's --verbose).
  static void SetVerbose(bool verbose);
};

// Records every entry while it lives; restores the previous sink afterwards.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  // Entries of one level whose text contains `part`.
  int Count(LogLevel level, std::string_view part = {}) const;
  bool Contains(LogLevel level, std::string_view part) const { return Count(level, part) > 0; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  Log::Sink previous_;
};

}  // namespace Engine
