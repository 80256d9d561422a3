/*
 * Checks analytics events, turns each accepted one into a JSON line and holds the lines in memory
 * until a batch is appended to the log file. LogEvent fills pending_ and Flush empties it, whether
 * the call comes from LogEvent at the batch size, from the frame system by age, from the flusher
 * component or from the destructor. Flush also ends a torn last line and moves a full file aside.
 * Rejected input and failed writes show up as warnings and false results.
 */
#include "platform/services/analytics_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

// JSON text of a string; broken UTF-8 is replaced rather than thrown at.
std::string Quoted(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A name for a warning line: quoted, escaped, short.
std::string Shown(const std::string& s) { return Quoted(s.size() > 60 ? s.substr(0, 60) + "..." : s); }

// Counts code points by skipping continuation bytes (10xxxxxx), so the limit is in characters, not
// bytes: the two bytes C3 A9 count as 1.
size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string ValueText(const AnalyticsValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return Quoted(*s);
  if (auto* d = std::get_if<double>(&v)) return nlohmann::json(*d).dump();
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  return std::get<bool>(v) ? "true" : "false";
}

const char* kNameRule = "1 to 40 letters, digits or underscores, starting with a letter";

// A file that cannot be read counts as ended, as does an empty one, so Flush adds a newline only
// after really reading a different last byte.
bool EndsWithNewline(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // nothing to end; the append reports what is wrong
  struct stat st {};
  char last = '\n';
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) last = '\n';
  ::close(fd);
  return last == '\n';
}

// Appends `data` with as few writes as the system allows (one, unless it cuts a write short).
bool AppendAll(const std::string& file, const std::string& data, std::string& failure) {
  if (data.empty()) return true;
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    failure = std::strerror(errno);
    return false;
  }
  for (size_t done = 0; done < data.size();) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, otherwise the loop could go round forever without
    // progress.
    if (n <= 0) {
      failure = n < 0 ? std::strerror(errno) : "nothing written";
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
  return failure.empty();
}

}  // namespace

AnalyticsSink::AnalyticsSink(Engine& engine) : engine_(engine) {
  // Start time in milliseconds plus process id, so two processes started in the same millisecond
  // still get different sessions.
  session_ = std::to_string(static_cast<int64_t>(engine_.WallNow() * 1000)) + "-" + std::to_string(getpid());
  systemId_ = engine_.AddSystem(FramePhase::Tweens, [this] { OnFrame(); });
}

AnalyticsSink::~AnalyticsSink() {
  // The system's callback captures this, so it is removed first. The flush still reads engine_ for
  // the data folder, so the engine must be alive here.
  engine_.RemoveSystem(systemId_);
  Flush();
}

AnalyticsSink& AnalyticsSink::Of(Engine& engine) { return engine.Service<AnalyticsSink>(); }

AnalyticsSink* AnalyticsSink::current() {
  Engine* e = Engine::Current();
  return e ? &e->Service<AnalyticsSink>() : nullptr;
}

bool AnalyticsSink::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  // The first character is tested again here, so a byte from 0x80 up is refused even if the locale
  // calls it a letter.
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (!std::isalnum(u) && c != '_')) return false;
  }
  return true;
}

std::string AnalyticsSink::folder() const { return folder_.empty() ? engine_.dataDir : folder_; }

std::string AnalyticsSink::path() const {
  std::string dir = folder();
  return dir.empty() ? kFileName : (fs::path(dir) / kFileName).string();
}

bool AnalyticsSink::LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
  if (!IsValidName(name)) {
    Debug::LogWarning("Analytics: event " + Shown(name) + " dropped: a name is " + kNameRule);
    return false;
  }
  std::string body;
  // Names accepted so far, pointing into params. A first "value" dropped as not finite is not
  // listed, so a second, finite "value" is still accepted.
  std::vector<const std::string*> kept;
  for (const AnalyticsParam& p : params) {
    std::string why;
    if (!IsValidName(p.name)) {
      why = std::string("a name is ") + kNameRule;
    } else if (auto* s = std::get_if<std::string>(&p.value); s && Utf8Length(*s) > kMaxStringLength) {
      why = "its text is longer than 100 characters";
    } else if (auto* d = std::get_if<double>(&p.value); d && !std::isfinite(*d)) {
      why = "its number is not finite";
    } else {
      for (const std::string* k : kept)
        if (*k == p.name) why = "it is given twice";
    }
    if (!why.empty()) {
      Debug::LogWarning("Analytics: parameter " + Shown(p.name) + " of " + Shown(name) + " dropped: " + why);
      continue;
    }
    // Comes after the other rules, so bad parameters use up no place: 26 given, one with a bad
    // name, leave 25 kept.
    if (kept.size() == kMaxParams) {
      Debug::LogWarning("Analytics: parameter " + Shown(p.name) + " of " + Shown(name) +
                        " dropped: at most 25 an event");
      continue;
    }
    kept.push_back(&p.name);
    if (!body.empty()) body += ", ";
    body += Quoted(p.name) + ": " + ValueText(p.value);
  }

  char t[48];
  snprintf(t, sizeof t, "%.3f", engine_.WallNow());
  std::string line = std::string("{\"t\": ") + t + ", \"session\": " + Quoted(session_) + ", \"name\": " +
                     Quoted(name) + ", \"params\": {" + body + "}}\n";
  // Only a line entering an empty queue sets the time; if later ones did, steady logging would
  // keep pushing the age limit back.
  if (pending_.empty()) oldestPending_ = engine_.realtimeSinceStartup();
  pending_.push_back(std::move(line));
  // The flush result is ignored: true from LogEvent means the event was accepted, not that it is
  // on disk.
  if (pending_.size() >= batchEvents) Flush();
  return true;
}

void AnalyticsSink::OnFrame() {
  if (!pending_.empty() && engine_.realtimeSinceStartup() - oldestPending_ >= batchSeconds) Flush();
}

bool AnalyticsSink::Flush() {
  if (pending_.empty()) return true;
  // The lines leave the queue before any writing, so a failed flush drops them and memory does not
  // grow while the folder stays unwritable.
  std::vector<std::string> lines = std::move(pending_);
  pending_.clear();
  std::string file = path();
  std::error_code ec;
  if (std::string dir = folder(); !dir.empty() && !fs::is_directory(dir, ec)) fs::create_directories(dir, ec);
  uint64_t size = 0;
  if (auto s = fs::file_size(file, ec); !ec) size = s;
  // A line cut short by a kill or a full disk is ended first: what follows must not join it.
  bool torn = size > 0 && !EndsWithNewline(file);
  std::string failure;
  std::string chunk;  // what goes to the current file, in one write
  for (const std::string& line : lines) {
    // size counts the bytes on disk plus those in chunk. With a cap of 1048576, size 1048500 and a
    // 100-byte line give 1048600, so the file is moved first. An empty file takes a line of any
    // length.
    if (size > 0 && size + line.size() > maxFileBytes) {
      // The gathered lines were counted towards the old file, so they must reach it before the
      // rename.
      if (!AppendAll(file, chunk, failure)) break;
      chunk.clear();
      fs::rename(file, file + ".1", ec);
      if (ec && !warnedRotate_) {
        warnedRotate_ = true;
        Debug::LogWarning("Analytics: cannot move " + file + " aside (" + ec.message() + "); it grows past its cap");
      }
      // Only a successful move starts a fresh file; otherwise the lines go on into the old one and
      // the move is tried again at the next line.
      if (!ec) size = 0, torn = false;
    }
    if (torn) {
      chunk += '\n';
      ++size;
      torn = false;
    }
    chunk += line;
    size += line.size();
  }
  if (failure.empty()) AppendAll(file, chunk, failure);
  if (failure.empty()) return true;
  if (!warnedUnwritable_) {
    warnedUnwritable_ = true;
    Debug::LogWarning("Analytics: cannot write " + file + " (" + failure + "); its events are lost");
  }
  return false;
}

void AnalyticsSinkFlusher::OnApplicationPause(bool paused) {
  if (!paused) return;
  if (AnalyticsSink* sink = AnalyticsSink::current()) sink->Flush();
}

void AnalyticsSinkFlusher::OnApplicationQuit() {
  if (AnalyticsSink* sink = AnalyticsSink::current()) sink->Flush();
}

}  // namespace vb
