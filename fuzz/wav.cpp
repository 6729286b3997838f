// A WAV clip, decoded and resampled to the mixer's rate as the clip loader does.
#include "FuzzTarget.h"
#include "kelvo/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  std::string error;
  if (auto pcm = kelvo::audio::WavDecoder::Decode(std::span<const std::uint8_t>(data, size), error))
    (void)kelvo::audio::WavDecoder::ToStereo(*pcm, 48000);
  return 0;
}
