// audio_mixer.h: mixers, their groups, and exposed volumes in decibels.
//
//   auto mixer = vb::MakeGameAudioMixer();                    // game_mixer.h
//   source->outputAudioMixerGroup = mixer->FindMatchingGroups("Music")[0];
//   mixer->SetFloat("MusicVolume", -80.0f);                   // silent
//   float db; mixer->GetFloat("MusicVolume", db);             // -80
//
// A mixer is a tree of groups under "Master". A group's volume is in
// decibels (0 = unchanged); a source sent to a group is scaled by its
// group's volume and every parent's. An exposed parameter drives one
// group's volume by name. Volumes are kept in -80..+20 dB, and -80 dB (or
// less) is silence, not merely quiet. Setting an unknown name, or a value
// that is not a number, returns false and changes nothing.
//
// Groups belong to their mixer; a shared_ptr to a group keeps its mixer
// alive, so a source can hold its output group without a mixer field.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vb {

inline constexpr float kMinDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;

// 10^(dB/20); 0 at or below -80 dB.
float DecibelsToLinear(float db);

class AudioMixer;

class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  AudioMixer* audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  // "Master/Music"
  std::string path() const;
  float volumeDecibels() const { return volumeDb_; }
  // This group's volume times every parent's, as a linear gain.
  float EffectiveGain() const;

 private:
  friend class AudioMixer;
  std::string name_;
  AudioMixer* mixer_ = nullptr;
  AudioMixerGroup* parent_ = nullptr;
  float volumeDb_ = 0;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
 public:
  // A mixer with its "Master" group.
  static std::shared_ptr<AudioMixer> Create(std::string name);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  const std::string& name() const { return name_; }
  std::shared_ptr<AudioMixerGroup> master() { return Share(groups_.front().get()); }
  // A new group under `parent` (the master when null); names are unique
  // within a mixer, so a taken name gives the existing group.
  std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
  // Makes `parameter` drive the group's volume; false if the name is taken.
  bool ExposeVolume(const std::string& parameter, AudioMixerGroup* group);

  // Groups whose path contains `subPath` ("Music", "Master/SFX"), in creation order.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath);

  bool SetFloat(const std::string& name, float decibels);
  bool GetFloat(const std::string& name, float& decibels) const;
  // Back to 0 dB; false for an unknown name.
  bool ClearFloat(const std::string& name);
  std::vector<std::string> exposedParameters() const;

 private:
  explicit AudioMixer(std::string name) : name_(std::move(name)) {}
  std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup* g) {
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), g);
  }
  std::string name_;
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, AudioMixerGroup*> exposed_;
};

}  // namespace vb
