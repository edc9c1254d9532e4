// The WAV reader: RIFF files of uncompressed PCM, 8-bit (unsigned) or 16-bit (signed, little
// endian), mono or stereo, at any sample rate. Chunks other than "fmt " and "data" are skipped.
#pragma once

#include <string_view>

#include "Qelt/platform/audiodata.h"
#include "Qelt/platform/text.h"

// Decodes the bytes of a WAV file into sound. False, with the reason in error and sound unchanged,
// for anything else: another container or encoding, other sample sizes or channel counts, a missing
// chunk, or a chunk that runs past the end of the bytes.
bool DecodeWav(std::string_view bytes, PcmSound& sound, String& error);
