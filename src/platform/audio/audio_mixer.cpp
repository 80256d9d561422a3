/*
 * Builds a tree of groups and turns their decibel volumes into one linear gain. SetFloat finds a
 * group through the exposed name and stores its volume; EffectiveGain reads it when asked, walking
 * up the parents, so a change applies from the next mix. The mixer owns its groups and removes
 * none, which keeps the raw parent and exposed pointers valid while it lives.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace vb {

float DecibelsToLinear(float db) {
  // The negated test sends NaN to silence too. Above the floor, -20 dB gives 0.1.
  if (!(db > kMinDecibels)) return 0.0f;
  return std::pow(10.0f, std::min(db, kMaxDecibels) / 20.0f);
}

std::string AudioMixerGroup::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

float AudioMixerGroup::EffectiveGain() const {
  float gain = 1;
  // Linear gains multiply: -20 dB here under a master at -20 dB gives 0.1 x 0.1 = 0.01.
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= DecibelsToLinear(g->volumeDb_);
  return gain;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  std::shared_ptr<AudioMixer> m(new AudioMixer(std::move(name)));
  auto master = std::make_unique<AudioMixerGroup>();
  master->name_ = "Master";
  master->mixer_ = m.get();
  m->groups_.push_back(std::move(master));
  return m;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
  // An existing group is returned as it is, even if `parent` names a different one.
  for (auto& g : groups_)
    if (g->name_ == name) return Share(g.get());
  // A parent from another mixer is treated like null, so a tree never spans two mixers.
  if (!parent || parent->mixer_ != this) parent = groups_.front().get();
  auto g = std::make_unique<AudioMixerGroup>();
  g->name_ = name;
  g->mixer_ = this;
  g->parent_ = parent;
  groups_.push_back(std::move(g));
  return Share(groups_.back().get());
}

bool AudioMixer::ExposeVolume(const std::string& parameter, AudioMixerGroup* group) {
  if (!group || group->mixer_ != this || exposed_.count(parameter)) return false;
  exposed_[parameter] = group;
  return true;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  // The match is on the full path, so "Master" finds every group.
  for (auto& g : groups_)
    if (g->path().find(subPath) != std::string::npos) out.push_back(Share(g.get()));
  return out;
}

bool AudioMixer::SetFloat(const std::string& name, float decibels) {
  auto it = exposed_.find(name);
  if (it == exposed_.end() || std::isnan(decibels)) return false;
  it->second->volumeDb_ = std::clamp(decibels, kMinDecibels, kMaxDecibels);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& decibels) const {
  auto it = exposed_.find(name);
  if (it == exposed_.end()) return false;
  decibels = it->second->volumeDb_;
  return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
  auto it = exposed_.find(name);
  if (it == exposed_.end()) return false;
  it->second->volumeDb_ = 0;
  return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> out;
  for (auto& [name, group] : exposed_) out.push_back(name);
  return out;
}

}  // namespace vb
