/*
 * Mixes voices into stereo float output, or just moves their positions when no samples are wanted.
 * Apply loads a command into the voice at its slot, Render or Advance steps the playing voices
 * through their clips, and CollectStatus reports where they stand. Positions are fractional clip
 * frames, so pitch and differing sample rates both come down to the step size.
 */
#include "kelvo/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace kelvo::audio {

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 48000) {
  voices_.reserve(kVoiceRoom);
}

void Mixer::Apply(const VoiceCommand& c) {
  if (c.slot < 0)
    return;
  if (static_cast<std::size_t>(c.slot) >= voices_.size())
    voices_.resize(c.slot + 1);
  Voice& v = voices_[c.slot];
  // A known serial means that just the settings changed: samples and position stay, and the sound
  // continues without a jump.
  if (v.serial != c.serial) {
    v.serial = c.serial;
    v.samples = c.samples;
    // Cut to what the buffer holds, so Render cannot read past its end if a command claims more
    // frames.
    v.frames = c.samples ? std::min<std::int64_t>(c.frames, c.samples->size() / 2) : 0;
    v.clipRate = c.clipRate;
    v.position = std::isfinite(c.position) ? std::max(0.0, c.position) : 0.0;
    v.playing = c.playing && v.frames > 0;
    v.advanced = false;
    if (v.position >= static_cast<double>(v.frames))
      v.position = 0.0;
  }
  v.loop = c.loop;
  v.pitch = std::isfinite(c.pitch) ? std::clamp(c.pitch, 0.f, 8.f) : 1.f;
  v.gain = std::isfinite(c.gain) ? std::max(c.gain, 0.f) : 0.f;
}

double Mixer::Step(const Voice& v) const {
  // Clip frames per output frame: a 44100 Hz clip at pitch 2 on a 48000 Hz mixer gives 1.8375.
  return static_cast<double>(v.pitch) * v.clipRate / sampleRate_;
}

void Mixer::End(Voice& v) {
  v.playing = false;
  v.position = 0.0;
}

void Mixer::Advance(std::int64_t frames) {
  if (frames <= 0)
    return;
  for (Voice& v : voices_) {
    if (!v.playing)
      continue;
    const double step = Step(v);
    if (step <= 0.0)
      continue;
    v.advanced = true;
    v.position += step * static_cast<double>(frames);
    const auto n = static_cast<double>(v.frames);
    if (v.position >= n) {
      if (v.loop) {
        // Handles several passes at once: in a clip of 100 frames, position 250 becomes 50.
        v.position = std::fmod(v.position, n);
      } else {
        End(v);
      }
    }
  }
}

void Mixer::Render(float* out, int frames) {
  // Voices are added to the buffer below, so it must start as silence.
  std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(std::max(frames, 0)), 0.f);
  if (frames <= 0)
    return;
  for (Voice& v : voices_) {
    if (!v.playing)
      continue;
    const double step = Step(v);
    // Pitch 0 leaves the voice in place, still playing, and keeps a zero step out of the division
    // below.
    if (step <= 0.0)
      continue;
    v.advanced = true;
    const float gain = v.gain;
    const std::int64_t n = v.frames;
    const auto last = static_cast<double>(n - 1);
    const float* d = v.samples->data();
    double pos = v.position;
    int i = 0;
    while (i < frames) {
      if (pos < last) {
        // Frames whose right-hand neighbour lies inside the clip: no bounds checks.
        auto run = static_cast<std::int64_t>((last - pos) / step);
        // With last 9, pos 2.5 and step 2, the run is 3 frames, read at 2.5, 4.5 and 6.5. Position
        // 8.5 then gives a run of 0 and falls through to the checked path below.
        if (run > 0) {
          run = std::min<std::int64_t>(run, frames - i);
          float* o = out + 2 * static_cast<std::ptrdiff_t>(i);
          for (std::int64_t j = 0; j < run; ++j) {
            const auto i0 = static_cast<std::int64_t>(pos);
            const float t = static_cast<float>(pos - static_cast<double>(i0));
            const float* s = d + 2 * i0;
            o[2 * j] += gain * (s[0] + (s[2] - s[0]) * t);
            o[2 * j + 1] += gain * (s[1] + (s[3] - s[1]) * t);
            pos += step;
          }
          i += static_cast<int>(run);
          continue;
        }
      }
      if (pos < static_cast<double>(n)) {
        // Last stretch: interpolate towards the loop start, or towards silence.
        const auto i0 = std::min<std::int64_t>(static_cast<std::int64_t>(pos), n - 1);
        const std::int64_t i1 = i0 + 1;
        const float t = static_cast<float>(pos - static_cast<double>(i0));
        const float* s = d + 2 * i0;
        float nl = 0.f, nr = 0.f;
        if (i1 < n) {
          nl = d[2 * i1];
          nr = d[2 * i1 + 1];
        } else if (v.loop) {
          nl = d[0];
          nr = d[1];
        }
        out[2 * i] += gain * (s[0] + (nl - s[0]) * t);
        out[2 * i + 1] += gain * (s[1] + (nr - s[1]) * t);
        pos += step;
        ++i;
        continue;
      }
      if (!v.loop) {
        End(v);
        break;
      }
      pos = std::fmod(pos, static_cast<double>(n));
    }
    if (!v.playing)
      continue;
    // The buffer can fill just as pos passes the end, so wrapping and ending are repeated here;
    // otherwise a finished one-shot would still be reported as playing.
    if (pos < static_cast<double>(n)) {
      v.position = pos;
    } else if (v.loop) {
      v.position = std::fmod(pos, static_cast<double>(n));
    } else {
      End(v);
    }
  }
}

void Mixer::CollectStatus(std::vector<VoiceStatus>& out) const {
  // Room for every voice at once, so the list does not grow as more of them come into use.
  out.reserve(voices_.size());
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    // Serial 0 marks a voice that has not been started, such as a gap left when Apply grew the
    // list.
    if (v.serial == 0)
      continue;
    out.push_back({static_cast<int>(i), v.serial, v.position, v.playing, v.advanced});
  }
}

int Mixer::PlayingCount() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.playing; }));
}

}  // namespace kelvo::audio
