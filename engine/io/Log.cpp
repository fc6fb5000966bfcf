#include "engine/io/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace engine::log {
namespace {

struct LogState {
  std::mutex mutex;
  bool toStderr = true;
  std::ofstream file;
  std::map<int, Sink> sinks;
  int nextId = 1;
};

LogState& State() {
  static LogState* state = new LogState;  // never destroyed: logging works during exit
  return *state;
}

const char* Prefix(Level level) {
  switch (level) {
    case Level::Info:
      return "I";
    case Level::Warn:
      return "W";
    case Level::Error:
      return "E";
  }
  return "?";
}

}  // namespace

void Write(Level level, std::string_view line) {
  LogState& s = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
      std::fprintf(stderr, "%s %.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    }
    if (s.file.is_open()) {
      s.file << Prefix(level) << ' ' << line << '\n';
      s.file.flush();
    }
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  for (auto& sink : sinks) sink(level, line);
}

void Info(std::string_view line) { Write(Level::Info, line); }
void Warn(std::string_view line) { Write(Level::Warn, line); }
void Error(std::string_view line) { Write(Level::Error, line); }

void SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) {
    s.file.open(path, std::ios::app);
    if (!s.file) std::fprintf(stderr, "E cannot open log file %s\n", path.c_str());
  }
}

void SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

int AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

struct Capture::State {
  mutable std::mutex mutex;
  std::vector<std::pair<Level, std::string>> lines;
};

Capture::Capture() : state_(new State) {
  State* st = state_;
  id_ = AddSink([st](Level level, std::string_view line) {
    std::lock_guard lock(st->mutex);
    st->lines.emplace_back(level, std::string(line));
  });
}

Capture::~Capture() {
  RemoveSink(id_);
  delete state_;
}

std::vector<std::string> Capture::Lines() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (auto& [level, line] : state_->lines)
    if (level == Level::Info) out.push_back(line);
  return out;
}

std::vector<std::string> Capture::AllLines() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (auto& [level, line] : state_->lines) out.push_back(line);
  return out;
}

bool Capture::Contains(std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  for (auto& [level, line] : state_->lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void Capture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace engine::log
