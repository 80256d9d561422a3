/*
 * Holds the process-wide pause and volume the mixing core reads; NaN is refused because it would
 * spread into every gain.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

namespace vb {
namespace {
bool g_pause = false;
float g_volume = 1;
}  // namespace

bool AudioListener::pause() { return g_pause; }
void AudioListener::set_pause(bool on) { g_pause = on; }
float AudioListener::volume() { return g_volume; }
void AudioListener::set_volume(float v) {
  if (!std::isnan(v)) g_volume = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace vb
