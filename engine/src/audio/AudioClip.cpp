/*
 * Builds stereo clips in memory from PCM data, WAV bytes or a WAV file on disk. LoadWavFile reads
 * the whole file and hands the bytes to FromWav, which decodes them and passes the result to
 * FromPcm; there the samples become stereo at the target rate before the constructor stores them.
 * A failed open or decode returns null and leaves the reason in the error text.
 */
#include "kelvo/audio/AudioClip.h"

#include <fstream>
#include <iterator>

#include "kelvo/audio/WavDecoder.h"

namespace kelvo::audio {

AudioClip::AudioClip(std::string name, std::vector<float> stereoSamples, int frequency)
    : name_(std::move(name)),
      frames_(static_cast<std::int64_t>(stereoSamples.size() / 2)),
      frequency_(frequency) {
  // Drops an unpaired last float, so 7 values become 3 frames and 6 samples.
  stereoSamples.resize(static_cast<std::size_t>(frames_) * 2);
  samples_ = std::make_shared<const std::vector<float>>(std::move(stereoSamples));
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(const PcmData& pcm, std::string name,
                                              int targetRate) {
  // A target rate of zero or less keeps the PCM's own rate, and ToStereo then copies without
  // resampling.
  const int rate = targetRate > 0 ? targetRate : pcm.sampleRate;
  return std::make_shared<AudioClip>(std::move(name), WavDecoder::ToStereo(pcm, rate), rate);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                              int targetRate, std::string& error) {
  std::optional<PcmData> pcm = WavDecoder::Decode(bytes, error);
  if (!pcm)
    return nullptr;
  return FromPcm(*pcm, std::move(name), targetRate);
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFile(const std::string& path, std::string name,
                                                  int targetRate, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::shared_ptr<AudioClip> clip = FromWav(bytes, std::move(name), targetRate, error);
  if (!clip)
    error = path + ": " + error;
  return clip;
}

}  // namespace kelvo::audio
