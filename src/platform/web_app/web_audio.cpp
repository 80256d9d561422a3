#include "platform/web_app/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio_core.h"
#include "platform/engine/log.h"

namespace {

std::vector<float> gMix;

}  // namespace

// Called by the script processor: mixes `frames` stereo frames and gives
// where they are (interleaved floats in the module's memory).
extern "C" EMSCRIPTEN_KEEPALIVE float* vb_web_audio_mix(int frames, int rate) {
  if (frames <= 0 || rate <= 0) return nullptr;
  gMix.resize(2 * static_cast<size_t>(frames));
  vb::AudioCore& core = vb::AudioCore::Get();
  if (core.AnyPlaying())
    core.Render(gMix.data(), frames, rate);
  else
    std::fill(gMix.begin(), gMix.end(), 0.0f);
  return gMix.data();
}

// The context's state: the core's own silent device keeps sources going
// while the context is not running (before the first gesture, or suspended).
extern "C" EMSCRIPTEN_KEEPALIVE void vb_web_audio_running(int running) {
  vb::AudioCore::Get().SetOutputOpen(running != 0);
}

// Makes the context and its script processor; gives the rate, 0 without Web Audio.
EM_JS(int, vb_web_audio_open, (), {
  var AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return 0;
  try {
    var ctx = new AC();
    var node = ctx.createScriptProcessor(2048, 0, 2);
    node.onaudioprocess = function(e) {
      var out = e.outputBuffer;
      var n = out.length;
      var left = out.getChannelData(0);
      var right = out.getChannelData(1);
      var at = _vb_web_audio_mix(n, ctx.sampleRate) >> 2;
      if (!at) { left.fill(0); right.fill(0); return; }
      var mix = HEAPF32;
      for (var i = 0; i < n; i++) { left[i] = mix[at + 2 * i]; right[i] = mix[at + 2 * i + 1]; }
    };
    node.connect(ctx.destination);
    ctx.onstatechange = function() { _vb_web_audio_running(ctx.state === "running" ? 1 : 0); };
    Module.vbAudio = { ctx: ctx, node: node };
    _vb_web_audio_running(ctx.state === "running" ? 1 : 0);
    return ctx.sampleRate | 0;
  } catch (err) {
    return 0;
  }
});

namespace vb {

WebAudio::~WebAudio() { Close(); }

bool WebAudio::Open() {
  if (open_) return true;
  int rate = vb_web_audio_open();
  if (rate <= 0) {
    Debug::LogWarning("Audio: no Web Audio in this browser; running silent");
    return false;
  }
  open_ = true;
  Debug::Log("Audio: Web Audio, " + std::to_string(rate) + " Hz");
  return true;
}

void WebAudio::Close() {
  if (!open_) return;
  EM_ASM({
    var a = Module.vbAudio;
    if (!a) return;
    a.ctx.onstatechange = null;
    a.node.onaudioprocess = null;
    a.node.disconnect();
    a.ctx.close();
    Module.vbAudio = null;
  });
  AudioCore::Get().SetOutputOpen(false);
  open_ = false;
}

void WebAudio::Resume() {
  if (!open_) return;
  EM_ASM({
    var a = Module.vbAudio;
    if (a && a.ctx.state === "suspended") a.ctx.resume();
  });
}

void WebAudio::Suspend() {
  if (!open_) return;
  EM_ASM({
    var a = Module.vbAudio;
    if (a && a.ctx.state === "running") a.ctx.suspend();
  });
}

}  // namespace vb
