// ZorbAnalysisManager.h: the services manager of the first scene. For now it
// holds the typed reader of one remote key and the presence test callers use;
// starting the services and fetching come later on the same class.
//
//   int delay = ZorbAnalysisManager::FetchValue<int32_t>("adDelayTime_sdk", 10);
//   if (ZorbAnalysisManager::Instance) ...     // a live manager, quietly
//   ZorbAnalysisManager::instance();           // the same, logging an error when absent
//
// FetchValue returns the default when the key is absent or its value does not
// read as the default's kind (one warning names the key); supported kinds are
// bool, int32_t, std::string and std::vector<std::string>.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/object.h"
#include "platform/services/remote_config.h"

class ZorbAnalysisManager : public vb::MonoBehaviour {
 public:
  static inline vb::Ref<ZorbAnalysisManager> Instance;
  static ZorbAnalysisManager* instance();

  template <class T>
  static T FetchValue(const std::string& name, T type);

 private:
  static void LogNotFound(const std::string& name);
  static void LogUnsupported();
  static bool ReadBool(const std::string& name, const vb::ConfigValue& value, bool type);
  static int32_t ReadInt(const std::string& name, const vb::ConfigValue& value, int32_t type);
  static std::string ReadString(const std::string& name, const vb::ConfigValue& value);
  static std::vector<std::string> ReadStringList(const std::string& name, const vb::ConfigValue& value,
                                                 const std::vector<std::string>& type);
};

template <class T>
T ZorbAnalysisManager::FetchValue(const std::string& name, T type) {
  const vb::ConfigValue* value = vb::RemoteConfig::GetValue(name);
  if (!value) {
    LogNotFound(name);
    return type;
  }
  if constexpr (std::is_same_v<T, bool>) {
    return ReadBool(name, *value, type);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return ReadInt(name, *value, type);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReadString(name, *value);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    return ReadStringList(name, *value, type);
  } else {
    LogUnsupported();
    return type;
  }
}
