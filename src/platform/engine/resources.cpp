/*
 * Turns a type and a relative path into a shared object: LoadErased refuses paths that fail its
 * check, answers from the cache, or else probes the root with one extension after another and
 * hands the first regular file to the type's loader. The root, the cache and the load counter
 * share one static state built on first use. Cache keys do not include the root, so changing the
 * root must also clear the cache.
 */
#include "platform/engine/resources.h"

#include <filesystem>
#include <map>
#include <utility>

#include "platform/engine/log.h"

namespace vb {
namespace {

struct Entry {
  std::shared_ptr<void> object;  // null: the file was there but unusable
};

struct State {
  std::string root = Resources::DefaultRoot();
  std::map<std::pair<std::type_index, std::string>, Entry> cache;
  int loads = 0;
};

State& S() {
  static State s;
  return s;
}

// Relative, '/'-separated, no empty, "." or ".." parts: nothing outside the root.
bool SafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // The <= lets a trailing slash count: "a/" gives the parts "a" and "", and the empty one is
  // refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string Resources::DefaultRoot() {
#ifdef VB_ASSET_DIR
  return VB_ASSET_DIR;
#else
  return "assets";
#endif
}

void Resources::SetRoot(const std::string& dir) {
  S().root = dir;
  S().cache.clear();
}

const std::string& Resources::Root() { return S().root; }

void Resources::UnloadUnusedAssets() {
  auto& cache = S().cache;
  // A use count of 1 means the cache holds the only reference.
  for (auto it = cache.begin(); it != cache.end();)
    it = (!it->second.object || it->second.object.use_count() == 1) ? cache.erase(it) : std::next(it);
}

int Resources::loadCount() { return S().loads; }

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path,
                                            std::span<const char* const> extensions, LoadFn load) {
  if (!SafePath(path)) return nullptr;
  State& s = S();
  auto key = std::make_pair(type, path);
  // A hit may be null: a remembered failure, returned without another load.
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second.object;
  for (const char* ext : extensions) {
    std::filesystem::path file = std::filesystem::path(s.root) / (path + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::string error;
    ++s.loads;
    std::shared_ptr<void> object = load(file.string(), error);
    if (!object) {
      // Loaders may already start their errors with the file; say it once.
      std::string f = file.string();
      if (error.rfind(f + ": ", 0) == 0) error.erase(0, f.size() + 2);
      Debug::LogWarning("Resources: " + f + " not loaded: " + (error.empty() ? "unreadable" : error));
    }
    // The first file found settles the key even when its load failed; later extensions are not
    // tried.
    s.cache[key] = Entry{object};
    return object;
  }
  return nullptr;
}

}  // namespace vb
