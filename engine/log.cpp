/*
 * Sends each log entry to one sink shared by the whole program, which a LogCapture replaces while
 * it lives. Captures that overlap must end in the reverse order of their start, since each puts
 * back the sink it found.
 */
#include "engine/log.h"

#include <cstdio>

namespace Engine {
namespace {

bool g_verbose = false;

void DefaultSink(const LogEntry& e) {
  if (e.level == LogLevel::Info && !g_verbose) return;
  const char* tag = e.level == LogLevel::Error     ? "error: "
                    : e.level == LogLevel::Warning ? "warning: "
                                                   : "";
  std::fprintf(stderr, "%s%s\n", tag, e.text.c_str());
}

Log::Sink& CurrentSink() {
  // Made at first use, so logging works even from another file's static initialisers.
  static Log::Sink sink = DefaultSink;
  return sink;
}

}  // namespace

void Log::Write(LogLevel level, std::string text) {
  const LogEntry entry{level, std::move(text)};
  if (CurrentSink()) CurrentSink()(entry);
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  // An empty sink stands for the default one.
  CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
  return previous;
}

void Log::SetVerbose(bool verbose) { g_verbose = verbose; }

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::Count(LogLevel level, std::string_view part) const {
  int n = 0;
  for (const auto& e : entries_)
    if (e.level == level && (part.empty() || e.text.find(part) != std::string::npos)) ++n;
  return n;
}

}  // namespace Engine
