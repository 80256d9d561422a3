// services.h: the family of services the game talks to, one interface per
// kind, each with a null implementation that the game runs on when the app
// installs none (Current() / SetCurrent(), like the ad SDKs):
//   task.h                       tasks that end later, continued on the main thread
//   main_thread_continuation.h   where and when those continuations run
//   dependency_check.h           whether the services can be used (null: unavailable)
//   analytics_service.h          consent, the collection switch, events; the engine's event
//   remote_config.h              fetch, info, activate, and the activated values
//   push_messaging.h             registration tokens and incoming messages
//   crash_collection.h           the crash service's collection switch
//
//   vb::RemoteConfig::Activate({{"Inter_Setting", "true"}});   // remote_config.h
//   vb::RemoteConfig::GetValue("Inter_Setting")->BooleanValue();  // true
//   vb::DependencyCheck::Current().CheckAndFixDependenciesAsync()
//       .ContinueWithOnMainThread([](vb::Task<vb::DependencyStatus> t) { ... });
#pragma once

#include "platform/services/analytics_service.h"
#include "platform/services/crash_collection.h"
#include "platform/services/dependency_check.h"
#include "platform/services/main_thread_continuation.h"
#include "platform/services/push_messaging.h"
#include "platform/services/remote_config.h"
#include "platform/services/task.h"
