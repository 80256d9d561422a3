// ogg_reader.h: Ogg Vorbis files into audio clips, decoded by stb_vorbis.
//
//   auto clip = vb::ReadOgg(bytes, "BG1", error);   // nullptr: not a usable Vorbis stream
//
// The whole stream is decoded at once (clips are short); mono or stereo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vb {

std::shared_ptr<AudioClip> ReadOgg(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error);

}  // namespace vb
