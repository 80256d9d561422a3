// wav_reader.h: RIFF WAVE files into audio clips.
//
//   std::string error;
//   auto clip = vb::ReadWav(bytes, "Click", error);   // nullptr: error says what and where
//
// Reads PCM 8-bit (unsigned), 16, 24 and 32-bit (signed) and 32-bit float,
// plain or WAVE_FORMAT_EXTENSIBLE, mono or stereo, at any rate from 1 Hz to
// 384 kHz. Other chunks (LIST, fact, cue ...) are skipped by their sizes. A
// data chunk that claims more bytes than the file holds (as streaming
// writers leave it) is read up to the end of the file, in whole frames.
// Every size is checked against the bytes really there: a hostile file gets
// an error, never a read outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vb {

inline constexpr size_t kMaxAudioFileBytes = size_t{64} << 20;  // 64 MiB

std::shared_ptr<AudioClip> ReadWav(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error);

}  // namespace vb
