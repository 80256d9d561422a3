// The settings store in the browser: one JSON file in the data folder, which
// persistent_data_web.h keeps in IndexedDB. A save writes the whole store to
// "<path>.tmp", flushes it and renames it over the file, then asks for the
// write-back to IndexedDB: the file is always one whole save, the last or the
// one before. A temp file found at open is a save that never finished and is
// dropped; the file beside it is the truth.
//
// File: {"format":"vb-settings","version":1,"entries":[{"k":key, "i"|"f"|"s":value}]}.
// Floats that JSON cannot hold are "nan", "inf" and "-inf"; a key or string
// that is not UTF-8 is kept byte for byte as hex under "kx" or "sx".
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/engine/log.h"
#include "platform/storage/persistent_data_web.h"
#include "platform/storage/settings_store.h"

namespace vb {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFormat = "vb-settings";
constexpr int kVersion = 1;

// Decides between the plain and hex forms in PutText. It has to be strict because json::dump
// throws on a string that is not valid UTF-8.
bool IsUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // n is how many continuation bytes the lead byte announces, or -1 for a byte that cannot lead.
    // 0xc3 gives 0xc3 >> 5 == 6, so n is 1.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The lead byte and its n followers must fit in what is left: "\xc3" alone has size 1 and n 1,
    // so it fails here, before the loop could read past the end.
    if (n < 0 || s.size() - i <= static_cast<size_t>(n)) return false;
    // The shifted mask keeps the payload bits of the lead byte: 0x1f for n = 1, 0x0f for 2 and
    // 0x07 for 3.
    uint32_t cp = n == 0 ? c : c & (0x3f >> n);
    for (int k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the Unicode range. The bytes c0 80 decode
    // to 0, below kMin[1] = 0x80, so they are not accepted as a long way to write zero.
    if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += n + 1;
  }
  return true;
}

std::string Hex(const std::string& s) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Accepts just what Hex writes: an even number of lower-case digits, so "4a" gives byte 74 while
// "4A" and "4" fail. On failure `out` may hold the bytes decoded so far.
bool Unhex(const std::string& s, std::string* out) {
  if (s.size() % 2) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  out->clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    const int hi = digit(s[i]), lo = digit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

void PutText(json& entry, const char* plain, const char* hex, const std::string& s) {
  if (IsUtf8(s))
    entry[plain] = s;
  else
    entry[hex] = Hex(s);
}

// The text under `plain`, or under `hex` decoded; false when neither is there.
bool GetText(const json& entry, const char* plain, const char* hex, std::string* out) {
  auto p = entry.find(plain);
  if (p != entry.end() && p->is_string()) {
    *out = p->get<std::string>();
    return true;
  }
  auto h = entry.find(hex);
  return h != entry.end() && h->is_string() && Unhex(h->get<std::string>(), out);
}

// symlink_status does not follow links, so a dangling link counts as existing. A status that
// cannot be read counts as not existing.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool ReadAll(const std::string& path, std::string* text, std::string* why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  text->clear();
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Temp file, flushed, renamed over the old one.
bool WriteWhole(const std::string& path, const std::string& text, std::string* why) {
  // The temp file sits in the same folder, which keeps the rename within one filesystem, where it
  // replaces the old file in one step.
  const std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  bool ok = true;
  int err = 0;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes is treated as an I/O error, otherwise the loop would never
    // advance. A short write just moves `done` on and the rest is tried again.
    if (n <= 0) ok = false, err = n < 0 ? errno : EIO;
    else done += static_cast<size_t>(n);
  }
  // The flush must come before the rename, so the final name never points at contents that are not
  // yet flushed.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  // The descriptor is closed even after a failure, but a close error is kept only when there is no
  // earlier one to report.
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    ::unlink(tmp.c_str());
    *why = std::strerror(err);
  }
  return ok;
}

bool MoveAside(const std::string& path, std::string* aside, std::string* why) {
  std::string target = path + ".corrupt";
  // Takes the first free name: ".corrupt", then ".corrupt-1" up to ".corrupt-9999", and gives up
  // when all of those exist.
  for (int n = 1; Exists(target); ++n) {
    if (n > 9999) {
      *why = "too many earlier corrupt stores";
      return false;
    }
    target = path + ".corrupt-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    *why = "cannot rename it to \"" + target + "\": " + ec.message();
    return false;
  }
  *aside = target;
  return true;
}

}  // namespace

// Does not save: changes made since the last Save are lost with the object.
SettingsStore::~SettingsStore() { CloseFile(); }

// Tries the file once. Only if OpenFile reports it as corrupt is it moved aside and a second try
// made, while any other failure leaves the file where it is and the store in memory.
bool SettingsStore::Open(const std::string& path, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLocked();
  auto fail = [&](const std::string& text) {
    Debug::LogError(text);
    if (error) *error = text;
    return false;
  };
  if (path.empty()) return fail("Settings store: empty path; settings will not be saved");

  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
      return fail("Settings store: cannot create folder \"" + parent.string() + "\": " + ec.message() +
                  "; settings will not be saved");
  }

  std::string why;
  bool corrupt = false;
  if (OpenFile(path, &why, &corrupt)) return true;
  if (!corrupt)
    return fail("Settings store: cannot open \"" + path + "\": " + why + "; settings will not be saved");

  std::string aside, move_why;
  if (!MoveAside(path, &aside, &move_why))
    return fail("Settings store \"" + path + "\" is unreadable (" + why + ") and could not be moved aside: " +
                move_why + "; settings will not be saved");
  const std::string text = "Settings store \"" + path + "\" is unreadable (" + why + "); moved it to \"" + aside +
                           "\" and started a fresh store";
  Debug::LogError(text);
  if (error) *error = text;

  // The path is free after the move, so this call skips Load and writes an empty store. `error`
  // already holds the text about the move, and a failure here replaces it.
  std::string why2;
  bool corrupt2 = false;
  if (OpenFile(path, &why2, &corrupt2)) return true;
  return fail("Settings store: cannot create a fresh store at \"" + path + "\": " + why2 +
              "; settings will not be saved");
}

bool SettingsStore::OpenFile(const std::string& path, std::string* why, bool* corrupt) {
  // A save that died before its rename; the file beside it is whole.
  std::error_code ec;
  fs::remove(path + ".tmp", ec);
  // Load and Commit take the file name from path_, so it is set before either runs. The failure
  // paths clear it again, which is what puts the store in memory mode.
  path_ = path;
  if (Exists(path)) {
    if (!Load(why, corrupt)) {
      values_.clear();
      path_.clear();
      return false;
    }
    return true;
  }
  // Written at once, so a folder that cannot take it says so now.
  if (!Commit(why)) {
    *corrupt = false;
    path_.clear();
    return false;
  }
  return true;
}

// Sets `corrupt` only when the text was read but is not a settings file. A read error leaves the
// file's contents unjudged, so Open must not move it aside.
bool SettingsStore::Load(std::string* why, bool* corrupt) {
  std::string text;
  if (!ReadAll(path_, &text, why)) {
    *corrupt = false;
    return false;
  }
  // The last argument turns exceptions off: bad text gives a discarded value, which the test below
  // catches.
  const json doc = json::parse(text, nullptr, false);
  auto entries = doc.is_object() ? doc.find("entries") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || doc.value("format", "") != kFormat || entries == doc.end() ||
      !entries->is_array()) {
    *why = "not a settings file";
    *corrupt = true;
    return false;
  }
  int skipped = 0;
  // One bad entry does not fail the load; it is counted and passed over. When a key is listed
  // twice, the later usable entry wins.
  for (const json& e : *entries) {
    std::string key, s;
    if (!e.is_object() || !GetText(e, "k", "kx", &key)) {
      ++skipped;
      continue;
    }
    auto i = e.find("i"), f = e.find("f");
    // The range is checked in 64 bits before narrowing. 2147483648 is one too large for an int, so
    // such an entry goes on to the other branches and is skipped if it has no "f" or string.
    if (i != e.end() && i->is_number_integer() && i->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
        i->get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
      values_[key] = static_cast<int>(i->get<int64_t>());
    } else if (f != e.end() && f->is_number()) {
      // Commit widens the float to a double, which is exact, so narrowing it here gives back the
      // same float.
      values_[key] = static_cast<float>(f->get<double>());
    } else if (f != e.end() && f->is_string()) {
      const std::string& t = f->get_ref<const std::string&>();
      const float inf = std::numeric_limits<float>::infinity();
      if (t == "nan")
        values_[key] = std::numeric_limits<float>::quiet_NaN();
      else if (t == "inf" || t == "-inf")
        values_[key] = t == "inf" ? inf : -inf;
      else
        ++skipped;
    } else if (GetText(e, "s", "sx", &s)) {
      values_[key] = std::move(s);
    } else {
      ++skipped;
    }
  }
  if (skipped > 0)
    Debug::LogWarning("Settings store: ignored " + std::to_string(skipped) + " entries of an unknown kind");
  return true;
}

// Writes all of values_ and ignores dirty_ and wipe_: a deleted key is simply absent from the new
// file. It leaves those marks alone, since clearing them is up to Save. The caller holds mutex_.
bool SettingsStore::Commit(std::string* why) {
  json entries = json::array();
  for (const auto& [key, value] : values_) {
    json e = json::object();
    PutText(e, "k", "kx", key);
    if (const int* i = std::get_if<int>(&value)) {
      e["i"] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      // JSON has no NaN or infinity, and the library would write them as null, which Load would
      // skip.
      if (std::isnan(*f))
        e["f"] = "nan";
      else if (std::isinf(*f))
        e["f"] = *f > 0 ? "inf" : "-inf";
      else
        e["f"] = static_cast<double>(*f);
    } else {
      PutText(e, "s", "sx", std::get<std::string>(value));
    }
    entries.push_back(std::move(e));
  }
  const json doc = {{"format", kFormat}, {"version", kVersion}, {"entries", std::move(entries)}};
  if (!WriteWhole(path_, doc.dump(), why)) return false;
  // Reached only once the rename has succeeded, so the write-back is requested for a complete
  // file.
  web::SyncPersistentData();
  return true;
}

void SettingsStore::CloseFile() { path_.clear(); }

bool SettingsStore::IsFileBacked() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !path_.empty();
}

bool SettingsStore::Save() {
  std::lock_guard<std::mutex> lock(mutex_);
  // With no file there is nothing to write, so the marks are dropped and do not pile up over a
  // long session.
  if (path_.empty()) {
    dirty_.clear();
    wipe_ = false;
    return true;
  }
  if (dirty_.empty() && !wipe_) return true;
  std::string why;
  if (!Commit(&why)) {
    Debug::LogError("Settings store: saving \"" + path_ + "\" failed: " + why);
    return false;
  }
  // Cleared only after a successful commit. After a failure they stay set, so the early return
  // above does not swallow the next try.
  dirty_.clear();
  wipe_ = false;
  return true;
}

}  // namespace vb
