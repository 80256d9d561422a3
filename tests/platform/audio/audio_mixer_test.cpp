/*
 * Checks how decibel settings become linear gains and how mixer groups combine them. Values go in
 * through exposed parameter names with SetFloat, are kept in range per group, and come out as
 * EffectiveGain, which multiplies a group's gain with those of its parents. The tests also fix how
 * failed lookups behave and how groups and mixer share ownership. They need no engine or audio
 * device.
 */
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/game_mixer.h"

namespace vb {
namespace {

TEST(AudioMixer, DecibelsToLinear) {
  struct Case {
    float db, linear;
  } cases[] = {
      {0, 1},          {-6.0206f, 0.5f}, {-20, 0.1f}, {-79.9f, 1.0116e-4f}, {-80, 0},
      {-200, 0},       {20, 10},         {40, 10},    {-std::numeric_limits<float>::infinity(), 0},
  };
  // The tolerance scales with the expected value, so 1.0116e-4 is checked as closely in proportion
  // as 10, and the zero cases leave room for just 1e-9. The 40 dB case expects 10 because gain
  // stops rising at 20 dB.
  for (auto c : cases) EXPECT_NEAR(DecibelsToLinear(c.db), c.linear, c.linear * 1e-3f + 1e-9f) << c.db;
  EXPECT_EQ(DecibelsToLinear(std::nanf("")), 0.0f);
}

TEST(AudioMixer, GameMixerExposesTheTwoVolumes) {
  auto mixer = MakeGameAudioMixer();
  EXPECT_EQ(mixer->exposedParameters(), (std::vector<std::string>{"MusicVolume", "SoundVolume"}));
  auto sfx = mixer->FindMatchingGroups("Master/SFX");
  auto music = mixer->FindMatchingGroups("Music");
  ASSERT_EQ(sfx.size(), 1u);
  ASSERT_EQ(music.size(), 1u);
  // A match on the root also returns its descendants: Master itself, the music group and SFX.
  EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 3u);
  EXPECT_EQ(sfx[0]->parent(), mixer->master().get());

  // The way the settings switches write them: 20 * log10(vol).
  EXPECT_TRUE(mixer->SetFloat("SoundVolume", 20 * std::log10(0.0001f)));
  EXPECT_TRUE(mixer->SetFloat("MusicVolume", 20 * std::log10(1.0f)));
  float db = 1;
  EXPECT_TRUE(mixer->GetFloat("SoundVolume", db));
  EXPECT_FLOAT_EQ(db, -80);
  EXPECT_EQ(sfx[0]->EffectiveGain(), 0.0f);
  EXPECT_TRUE(mixer->GetFloat("MusicVolume", db));
  EXPECT_FLOAT_EQ(db, 0);
  EXPECT_FLOAT_EQ(music[0]->EffectiveGain(), 1.0f);
}

TEST(AudioMixer, UnknownNamesAndBadValuesChangeNothing) {
  auto mixer = MakeGameAudioMixer();
  ASSERT_TRUE(mixer->SetFloat("SoundVolume", -12));
  float db = 99;
  // Lookup is by exact name: case and a trailing space both matter, and a group that is not
  // exposed cannot be reached.
  for (const char* name : {"", "MasterVolume", "soundvolume", "SoundVolume "}) {
    EXPECT_FALSE(mixer->SetFloat(name, -80)) << name;
    EXPECT_FALSE(mixer->GetFloat(name, db)) << name;
    EXPECT_FALSE(mixer->ClearFloat(name)) << name;
  }
  EXPECT_EQ(db, 99) << "a failed get leaves its output alone";
  EXPECT_FALSE(mixer->SetFloat("SoundVolume", std::nanf("")));
  ASSERT_TRUE(mixer->GetFloat("SoundVolume", db));
  EXPECT_FLOAT_EQ(db, -12);
  EXPECT_FLOAT_EQ(mixer->FindMatchingGroups("Music")[0]->volumeDecibels(), 0);

  // Out of range is kept in range: below -80 is silence, not a louder wrap.
  EXPECT_TRUE(mixer->SetFloat("SoundVolume", -std::numeric_limits<float>::infinity()));
  ASSERT_TRUE(mixer->GetFloat("SoundVolume", db));
  EXPECT_FLOAT_EQ(db, -80);
  EXPECT_TRUE(mixer->SetFloat("SoundVolume", 300));
  ASSERT_TRUE(mixer->GetFloat("SoundVolume", db));
  EXPECT_FLOAT_EQ(db, 20);
  EXPECT_TRUE(mixer->ClearFloat("SoundVolume"));
  ASSERT_TRUE(mixer->GetFloat("SoundVolume", db));
  EXPECT_FLOAT_EQ(db, 0);
}

TEST(AudioMixer, NestedGroupsMultiply) {
  auto mixer = AudioMixer::Create("Test");
  auto fx = mixer->AddGroup("FX");
  auto ui = mixer->AddGroup("UI", fx.get());
  EXPECT_EQ(ui->path(), "Master/FX/UI");
  // The second call asks for UI without a parent, yet gets the existing group back, still nested
  // under FX.
  EXPECT_EQ(mixer->AddGroup("UI").get(), ui.get()) << "names are unique";
  ASSERT_TRUE(mixer->ExposeVolume("Master", mixer->master().get()));
  ASSERT_TRUE(mixer->ExposeVolume("FX", fx.get()));
  EXPECT_FALSE(mixer->ExposeVolume("FX", ui.get())) << "a name drives one group";
  mixer->SetFloat("Master", -6.0206f);
  mixer->SetFloat("FX", -6.0206f);
  // -6.0206 dB is a factor of one half, so Master and FX give 0.5 * 0.5 = 0.25, with UI itself at
  // 0 dB.
  EXPECT_NEAR(ui->EffectiveGain(), 0.25f, 1e-4f);
  mixer->SetFloat("Master", -80);
  EXPECT_EQ(ui->EffectiveGain(), 0.0f);

  // A group keeps its mixer alive.
  std::weak_ptr<AudioMixer> weak = mixer;
  mixer.reset();
  ASSERT_FALSE(weak.expired());
  EXPECT_EQ(ui->audioMixer()->name(), "Test");
  // Both handles have to go before the mixer is freed, since either group alone would hold it.
  fx.reset();
  ui.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace vb
