// audio_listener.h: the ears of the scene, and the global volume and pause.
//
//   vb::AudioListener::set_pause(true);    // every source holds its place, silent
//   vb::AudioListener::set_volume(0.5f);   // everything at half
//
// The volume and pause are process-wide and not stored: they outlive scene
// loads and start at 1 and false in each run. A pause stops the progress
// of every source (clips and one-shots alike) until it is lifted; sources
// keep reporting isPlaying. The component marks the object that listens
// (the camera, by habit); sound is not placed in space, so where it is
// does not matter.
#pragma once

#include "platform/engine/object.h"

namespace vb {

class AudioListener : public Behaviour {
 public:
  static bool pause();
  static void set_pause(bool on);
  static float volume();
  // Clamped to 0..1; a value that is not a number is ignored.
  static void set_volume(float v);
};

}  // namespace vb
