// web_audio.h: sound through the page's Web Audio context, mixed by our core
// (audio/audio_core.h) as the desktop's device is.
//
//   vb::WebAudio audio;
//   audio.Open();      // false, with one warning, without Web Audio
//   audio.Resume();    // from a user gesture: browsers start contexts suspended
//   audio.Suspend();   // the page is hidden
//   audio.Close();
//
// A script processor asks for 2048 frames at a time on the page's thread,
// between our frames, and the core mixes them right then: sources advance
// by what the context plays, and the listener's pause is heard within one
// buffer (about 43 ms at 48 kHz). While the context is not running (before the
// first gesture, or suspended) the core's silent device advances sources by
// frame time, as headless runs do. (An audio worklet would mix off the
// page's thread; that needs the core behind a lock or a ring of its own.)
#pragma once

namespace vb {

class WebAudio {
 public:
  WebAudio() = default;
  ~WebAudio();
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  bool Open();
  void Close();
  void Resume();
  void Suspend();
  bool isOpen() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace vb
