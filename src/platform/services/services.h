// services.h: the family of services the game talks to (analytics, remote
// configuration, push messages, crash reports). So far only the remote
// configuration's activated values are here; starting the services and
// fetching come with the services bootstrap.
//
//   vb::RemoteConfig::Activate({{"Inter_Setting", "true"}});   // remote_config.h
//   vb::RemoteConfig::GetValue("Inter_Setting")->BooleanValue();  // true
#pragma once

#include "platform/services/remote_config.h"
