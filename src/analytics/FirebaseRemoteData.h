// FirebaseRemoteData.h: one remote entry of the services manager. It takes
// the value of every remote key that its name contains, into the field its
// type chooses, and then raises onFetched with itself.
//
//   auto entry = std::make_shared<FirebaseRemoteData>();
//   entry->name = "Device_Settings";
//   entry->type = FirebaseRemoteData::DataType::JSON;
//   entry->onFetched += vb::Bind<&ZorbAnalysisManager::OnFetchAdsSettings>(manager);
//   manager->remote_Data.push_back(entry);
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/event.h"

struct FirebaseRemoteData {
  enum class DataType : int32_t { NUMBER = 0, STRING = 1, BOOLEAN = 2, JSON = 3 };
  using RemoteEvent = vb::Event<FirebaseRemoteData&>;

  std::string name;
  DataType type = DataType::NUMBER;
  int32_t DefaultValue_Number = 0;
  std::string DefaultValue_String;
  bool DefaultValue_Boolean = false;
  std::string DefaultValue_Json;
  RemoteEvent onFetched;
};
