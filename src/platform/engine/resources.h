// resources.h: assets loaded by path from the asset folder, cached by path.
//
//   auto click = vb::Resources::Load<vb::AudioClip>("Sounds/Click");   // audio/audio_clip.h
//   auto house = vb::Resources::Load<vb::ModelDefinition>("models/House");  // voxel/voxel_model.h
//   if (!click) vb::Debug::LogWarning("...");   // missing: nullptr, nothing logged
//
// A path has no extension and uses '/'; it is resolved under the root
// (SetRoot; by default the assets folder the build was made from) by trying
// each extension the type knows, in order. Absolute paths, "." and ".."
// parts are refused (nullptr). A loaded object is cached by type and path
// and shared: the next Load gives the same object without touching the
// disk. A missing file gives nullptr and logs nothing (callers word their
// own warning) and is looked for again next time; a file that exists but
// cannot be read gives nullptr with one warning naming the file, and that
// failure is remembered so the warning is not repeated every frame.
//
// The engine knows no asset types. A kind makes its type loadable by
// specialising ResourceLoader next to the type, so whoever names the type
// also sees how it loads:
//
//   template <> struct vb::ResourceLoader<Sprite> {
//     static constexpr std::array<const char*, 1> extensions{".png"};
//     // nullptr and `error` set when the file is unusable
//     static std::shared_ptr<Sprite> Load(const std::string& file, std::string& error);
//   };
//
// Main thread only, like the rest of the engine.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <typeindex>

namespace vb {

// Specialised by each kind for the types it loads; see above.
template <class T>
struct ResourceLoader;

class Resources {
 public:
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    using L = ResourceLoader<T>;
    LoadFn fn = [](const std::string& file, std::string& error) -> std::shared_ptr<void> {
      return L::Load(file, error);
    };
    return std::static_pointer_cast<T>(LoadErased(typeid(T), path, std::span<const char* const>(L::extensions), fn));
  }

  // Changes the asset folder and forgets every cached path (objects still
  // held by someone stay alive with them).
  static void SetRoot(const std::string& dir);
  static const std::string& Root();
  // The folder the build was made from ("assets" when unknown).
  static std::string DefaultRoot();
  // Drops cached objects nobody else holds, and remembered failures.
  static void UnloadUnusedAssets();
  // How many files were read, for tests of the cache.
  static int loadCount();

 private:
  using LoadFn = std::shared_ptr<void> (*)(const std::string& file, std::string& error);
  static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path,
                                          std::span<const char* const> extensions, LoadFn load);
};

}  // namespace vb
