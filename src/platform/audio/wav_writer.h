// wav_writer.h: audio clips into 16-bit PCM WAVE files.
//
//   std::vector<uint8_t> bytes = vb::WriteWav16(*clip);
//   vb::SaveWavFile("assets/Sounds/Click.wav", *clip, error);
//
// The canonical 44-byte header, then the samples rounded to 16 bits. Used
// by the sound generator and by tests that need files to read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vb {

std::vector<uint8_t> WriteWav16(const AudioClip& clip);
bool SaveWavFile(const std::string& path, const AudioClip& clip, std::string& error);

}  // namespace vb
