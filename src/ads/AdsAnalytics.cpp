/*
 * Keeps one analytics pointer beside a reference to its component, which decides whether the
 * pointer may be handed out.
 */
#include "ads/AdsAnalytics.h"

namespace {
AdsAnalytics* g_analytics = nullptr;
vb::Ref<vb::Object> g_alive;
}  // namespace

void AdsAnalytics::Register(AdsAnalytics* analytics, vb::Object* alive) {
  g_analytics = alive ? analytics : nullptr;
  g_alive = alive;
}

AdsAnalytics* AdsAnalytics::Live() { return g_alive ? g_analytics : nullptr; }
