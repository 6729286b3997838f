// sfx-synth: writes the game's sound effects and its music loop as 16-bit mono WAV files,
// synthesised from oscillators, envelopes, noise and filters. Deterministic: the same build
// writes the same bytes every time (own noise generator, fixed seeds, no clock).
//
// Usage:
//   sfx-synth [--out DIR] [--rate HZ] [--list] [NAME...]
//     --out DIR   folder to write NAME.wav into (default: the source tree's assets/Sounds)
//     --rate HZ   sample rate (default 48000, the audio device's rate)
//     --list      print the names and lengths, write nothing
//     NAME...     only these sounds (default: all)
//
//   sfx-synth                      regenerate every sound in assets/Sounds
//   sfx-synth --out /tmp/s click   just the click, elsewhere
//
// Sounds: tape_1 .. tape_4 (peels, each a little different), tape_in, box_complete, box_out,
// level_complete, level_failed, popup_open, click, and bgm_main (8 s, loops seamlessly: every
// note's tail wraps round to the start of the buffer).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/audio/WavEncoder.h"
#include "kelvo/core/OptionValue.h"
#include "kelvo/storage/AtomicFile.h"

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// ---- building blocks ------------------------------------------------------------------------

/// xorshift64*: the same sequence on every platform.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  /// Uniform in [-1, 1).
  double Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(v >> 11) / 4503599627370496.0 - 1.0;  // 2^52
  }
  /// Uniform in [0, 1).
  double Unit() { return 0.5 * (Next() + 1.0); }

 private:
  std::uint64_t state_;
};

/// A phase-accumulating oscillator, so frequency sweeps stay continuous.
class Osc {
 public:
  enum class Shape { Sine, Triangle, Square, Saw };
  explicit Osc(Shape shape) : shape_(shape) {}
  double Next(double hz, double rate) {
    const double p = phase_;
    phase_ += hz / rate;
    phase_ -= std::floor(phase_);
    switch (shape_) {
      case Shape::Sine:
        return std::sin(kTau * p);
      case Shape::Triangle:
        return 4.0 * std::abs(p - 0.5) - 1.0;
      case Shape::Square:
        return p < 0.5 ? 1.0 : -1.0;
      case Shape::Saw:
        return 2.0 * p - 1.0;
    }
    return 0.0;
  }

 private:
  Shape shape_;
  double phase_ = 0.0;
};

/// Attack, then exponential decay to silence: a plucked or struck envelope. t in seconds.
double Pluck(double t, double attack, double decay) {
  if (t < 0)
    return 0;
  if (t < attack)
    return t / attack;
  return std::exp(-(t - attack) / decay);
}

/// Attack-decay-sustain-release, with the note held for `hold` seconds.
double Adsr(double t, double a, double d, double s, double hold, double r) {
  if (t < 0)
    return 0;
  double level;
  if (t < a) {
    level = t / a;
  } else if (t < a + d) {
    level = 1.0 - (1.0 - s) * (t - a) / d;
  } else {
    level = s;
  }
  if (t > hold)
    level *= std::max(0.0, 1.0 - (t - hold) / r);
  return level;
}

/// Chamberlin state-variable filter: low, band and high outputs of one input.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Next(double in, double cutoffHz, double q, double rate) {
    const double f = 2.0 * std::sin(std::numbers::pi * std::min(cutoffHz, rate / 6.0) / rate);
    const double damp = 1.0 / q;
    low_ += f * band_;
    const double high = in - low_ - damp * band_;
    band_ += f * high;
    return {low_, band_, high};
  }

 private:
  double low_ = 0.0, band_ = 0.0;
};

/// One-pole low-pass for smoothing.
class OnePole {
 public:
  double Next(double in, double cutoffHz, double rate) {
    const double a = 1.0 - std::exp(-kTau * cutoffHz / rate);
    y_ += a * (in - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

double Midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

/// A sound being built: samples at a rate, with helpers to add voices.
struct Buffer {
  int rate;
  std::vector<double> s;
  bool wrap = false;  // loops: writes past the end wrap to the start

  Buffer(int r, double seconds, bool loops = false)
      : rate(r), s(static_cast<std::size_t>(seconds * r)), wrap(loops) {}

  void Add(std::size_t i, double v) {
    if (i < s.size()) {
      s[i] += v;
    } else if (wrap && !s.empty()) {
      s[i % s.size()] += v;
    }
  }
  /// Renders `fn(t)` for `seconds` starting at `start` seconds.
  void Voice(double start, double seconds, const std::function<double(double)>& fn) {
    const auto first = static_cast<std::size_t>(start * rate);
    const auto count = static_cast<std::size_t>(seconds * rate);
    for (std::size_t k = 0; k < count; ++k)
      Add(first + k, fn(static_cast<double>(k) / rate));
  }
  /// Scales to `peak` and, for one-shots, smooths the first and last milliseconds.
  void Finish(double peak) {
    double max = 0;
    for (double v : s)
      max = std::max(max, std::abs(v));
    const double g = max > 0 ? peak / max : 0;
    for (double& v : s)
      v *= g;
    if (wrap)
      return;
    // 0.5 ms in (keeps a click's transient), 2 ms out.
    const std::size_t in = std::min<std::size_t>(s.size() / 2, rate / 2000);
    const std::size_t out = std::min<std::size_t>(s.size() / 2, rate / 500);
    for (std::size_t k = 0; k < in; ++k)
      s[k] *= static_cast<double>(k) / in;
    for (std::size_t k = 0; k < out; ++k)
      s[s.size() - 1 - k] *= static_cast<double>(k) / out;
  }
};

// ---- the sounds -------------------------------------------------------------------------------

/// Tape peeling off: band-passed noise whose centre rises as the strip comes away, with the
/// crackle of the adhesive letting go. `variant` 1..4 changes seed, pitch and length a little.
Buffer TapePeel(int rate, int variant) {
  const double length = 0.36 + 0.04 * variant;
  const double centre = 900.0 + 260.0 * variant;
  Buffer b(rate, length);
  Noise noise(100 + variant);
  Svf body, crackle;
  double crack = 0.0;
  for (std::size_t k = 0; k < b.s.size(); ++k) {
    const double t = static_cast<double>(k) / rate;
    const double u = t / length;
    const double env = Adsr(t, 0.015, 0.05, 0.75, length - 0.09, 0.09);
    const double sweep = centre * (1.0 + 1.6 * u) * (1.0 + 0.08 * std::sin(kTau * 7.0 * t));
    const double n = noise.Next();
    const double rip = body.Next(n, sweep, 2.5, rate).band;
    // Sparse impulses, denser as the peel speeds up.
    if (noise.Unit() < (0.002 + 0.01 * u) * 48000.0 / rate)
      crack = 0.6 + 0.4 * noise.Unit();
    crack *= std::exp(-1.0 / (0.0015 * rate));
    const double click =
        crackle.Next(crack * noise.Next(), 3800.0 + 300.0 * variant, 1.5, rate).band;
    b.s[k] = env * (0.8 * rip + 0.6 * click);
  }
  b.Finish(0.8);
  return b;
}

/// A roll settling into its slot: a soft low thump with a little paper rustle.
Buffer TapeIn(int rate) {
  Buffer b(rate, 0.18);
  Osc thump(Osc::Shape::Sine);
  Noise noise(7);
  Svf rustle;
  for (std::size_t k = 0; k < b.s.size(); ++k) {
    const double t = static_cast<double>(k) / rate;
    const double hz = 90.0 + 160.0 * std::exp(-t / 0.025);
    const double body = thump.Next(hz, rate) * Pluck(t, 0.003, 0.05);
    const double air = rustle.Next(noise.Next(), 2500.0, 1.2, rate).band * Pluck(t, 0.001, 0.02);
    b.s[k] = body + 0.35 * air;
  }
  b.Finish(0.85);
  return b;
}

/// A bell-like tone: a sine with two quieter inharmonic partials that die away faster.
double Bell(double t, double hz, double decay) {
  return Pluck(t, 0.002, decay) * std::sin(kTau * hz * t) +
         0.35 * Pluck(t, 0.002, decay * 0.5) * std::sin(kTau * hz * 2.76 * t) +
         0.15 * Pluck(t, 0.002, decay * 0.3) * std::sin(kTau * hz * 5.4 * t);
}

/// A full box: a quick rising major arpeggio of bells.
Buffer BoxComplete(int rate) {
  Buffer b(rate, 0.75);
  const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    const double hz = Midi(notes[i]);
    b.Voice(0.07 * i, 0.75 - 0.07 * i,
            [hz, i](double t) { return (i == 3 ? 1.0 : 0.7) * Bell(t, hz, i == 3 ? 0.22 : 0.12); });
  }
  b.Finish(0.85);
  return b;
}

/// A box flying off: a rising whoosh of filtered noise with a soft tonal lift.
Buffer BoxOut(int rate) {
  const double length = 0.5;
  Buffer b(rate, length);
  Noise noise(21);
  Svf air;
  Osc lift(Osc::Shape::Sine);
  for (std::size_t k = 0; k < b.s.size(); ++k) {
    const double t = static_cast<double>(k) / rate;
    const double u = t / length;
    const double env = std::sin(std::numbers::pi * std::pow(u, 0.7));
    const double cutoff = 400.0 * std::pow(12.0, u);
    const double whoosh = air.Next(noise.Next(), cutoff, 3.0, rate).band;
    const double tone = lift.Next(300.0 * std::pow(3.0, u), rate) * 0.15;
    b.s[k] = env * env * (whoosh + tone);
  }
  b.Finish(0.75);
  return b;
}

/// A soft square lead through a low-pass: the fanfare's and the failure's voice.
struct Lead {
  Osc osc{Osc::Shape::Square};
  Osc sub{Osc::Shape::Triangle};
  Svf filter;
  double Next(double hz, double env, double rate) {
    const double raw = 0.6 * osc.Next(hz, rate) + 0.4 * sub.Next(hz * 0.5, rate);
    return env * filter.Next(raw, 600.0 + 2600.0 * env, 0.9, rate).low;
  }
};

/// Level won: a rising arpeggio into a held major chord, with a sparkle on top.
Buffer LevelComplete(int rate) {
  Buffer b(rate, 1.7);
  struct Note {
    double start, hold, midi;
  };
  const Note notes[] = {{0.0, 0.1, 67},  {0.11, 0.1, 72}, {0.22, 0.1, 76},
                        {0.33, 0.9, 79}, {0.33, 0.9, 76}, {0.33, 0.9, 72}};
  for (const Note& n : notes) {
    auto lead = std::make_shared<Lead>();
    const double hz = Midi(n.midi);
    b.Voice(n.start, n.hold + 0.45, [lead, hz, n, rate = b.rate](double t) {
      const double vib = 1.0 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3);
      return 0.5 * lead->Next(hz * vib, Adsr(t, 0.01, 0.08, 0.7, n.hold, 0.4), rate);
    });
  }
  for (int i = 0; i < 5; ++i) {
    const double hz = Midi(91 + (i % 2) * 5);
    b.Voice(0.36 + 0.09 * i, 0.6, [hz](double t) { return 0.18 * Bell(t, hz, 0.12); });
  }
  b.Finish(0.85);
  return b;
}

/// Level failed: two falling "wah" notes, the last one sagging.
Buffer LevelFailed(int rate) {
  Buffer b(rate, 1.3);
  struct Note {
    double start, hold, midi, bend;
  };
  const Note notes[] = {{0.0, 0.22, 64, 0.0}, {0.3, 0.22, 63, 0.0}, {0.6, 0.35, 62, -1.5}};
  for (const Note& n : notes) {
    auto lead = std::make_shared<Lead>();
    b.Voice(n.start, n.hold + 0.35, [lead, n, rate = b.rate](double t) {
      const double glide = n.bend * std::max(0.0, t - 0.1) / (n.hold + 0.25);
      const double env = Adsr(t, 0.02, 0.1, 0.8, n.hold, 0.3);
      const double wah =
          0.55 + 0.45 * std::sin(std::numbers::pi * std::min(1.0, t / (n.hold + 0.2)));
      return 0.5 * lead->Next(Midi(n.midi - 12 + glide), env * wah, rate);
    });
  }
  b.Finish(0.8);
  return b;
}

/// A popup appearing: a quick rising "bloop".
Buffer PopupOpen(int rate) {
  Buffer b(rate, 0.22);
  Osc osc(Osc::Shape::Sine);
  Osc over(Osc::Shape::Triangle);
  for (std::size_t k = 0; k < b.s.size(); ++k) {
    const double t = static_cast<double>(k) / rate;
    const double hz = 320.0 + 700.0 * (1.0 - std::exp(-t / 0.05));
    const double env = Pluck(t, 0.006, 0.07);
    b.s[k] = env * (osc.Next(hz, rate) + 0.2 * over.Next(hz * 2.0, rate));
  }
  b.Finish(0.8);
  return b;
}

/// A button press: a short, dry tick.
Buffer Click(int rate) {
  Buffer b(rate, 0.07);
  Osc osc(Osc::Shape::Sine);
  Noise noise(3);
  OnePole soften;
  for (std::size_t k = 0; k < b.s.size(); ++k) {
    const double t = static_cast<double>(k) / rate;
    const double tone = osc.Next(1700.0 - 500.0 * t / 0.07, rate) * Pluck(t, 0.0008, 0.012);
    const double tick = soften.Next(noise.Next(), 5000.0, rate) * Pluck(t, 0.0003, 0.002);
    b.s[k] = tone + 1.5 * tick;
  }
  b.Finish(0.7);
  return b;
}

/// The music loop: four bars at 120 BPM (C, Am, F, G), bass, pad, a plucked melody and soft
/// hats. Note tails wrap round, so the end flows into the start.
Buffer Music(int rate) {
  const double beat = 0.5;
  Buffer b(rate, 16 * beat, true);
  const double chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const double bass[4] = {36, 33, 29, 31};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * beat;
    for (double note : chords[bar]) {  // pad: detuned triangles, slow swell
      const double hz = Midi(note);
      b.Voice(at, 4 * beat + 0.6, [hz, beat](double t) {
        const double env = Adsr(t, 0.25, 0.5, 0.7, 4 * beat - 0.1, 0.6);
        return 0.09 * env *
               (4.0 * std::abs(std::fmod(hz * t, 1.0) - 0.5) - 1.0 +
                4.0 * std::abs(std::fmod(hz * 1.004 * t + 0.3, 1.0) - 0.5) - 1.0);
      });
    }
    for (int k = 0; k < 4; ++k) {  // bass on every beat, octave up on the off-beats
      const double hz = Midi(bass[bar] + (k % 2) * 12);
      b.Voice(at + k * beat, beat + 0.1, [hz, beat](double t) {
        return 0.35 * Adsr(t, 0.005, 0.1, 0.6, beat * 0.8, 0.1) *
               (std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2 * hz * t));
      });
    }
  }
  // Melody in eighths: scale degrees over the chords, rests as 0.
  const double melody[32] = {72, 0,  76, 79, 76, 0,  74, 72,  //
                             69, 0,  72, 76, 74, 72, 69, 0,   //
                             65, 69, 72, 0,  77, 76, 72, 69,  //
                             67, 71, 74, 0,  79, 77, 74, 71};
  for (int i = 0; i < 32; ++i) {
    if (melody[i] == 0)
      continue;
    const double hz = Midi(melody[i]);
    b.Voice(i * beat / 2, 0.7, [hz](double t) { return 0.22 * Bell(t, hz, 0.18); });
  }
  Noise noise(55);
  for (int i = 0; i < 32; ++i) {  // hats on the eighths, accents on the off-beats
    auto hp = std::make_shared<Svf>();
    auto n = std::make_shared<Noise>(noise.Next() > 0 ? 1000 + i : 2000 + i);
    const double level = (i % 2) ? 0.05 : 0.03;
    b.Voice(i * beat / 2, 0.06, [hp, n, level, rate = b.rate](double t) {
      return level * Pluck(t, 0.001, 0.015) * hp->Next(n->Next(), 8000.0, 0.8, rate).high;
    });
  }
  b.Finish(0.7);
  return b;
}

// ---- output -----------------------------------------------------------------------------------

bool WriteWav(const std::filesystem::path& path, const Buffer& b) {
  std::vector<std::int16_t> pcm;
  pcm.reserve(b.s.size());
  for (double v : b.s)
    pcm.push_back(kelvo::audio::ToPcm16(v));
  const std::vector<std::uint8_t> bytes = kelvo::audio::EncodeWavPcm16(pcm, 1, b.rate);
  // Never a half-written sound.
  return kelvo::AtomicFile::Write(
      path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

struct Sound {
  std::string name;
  std::function<Buffer(int)> make;
};

std::vector<Sound> AllSounds() {
  std::vector<Sound> list;
  for (int v = 1; v <= 4; ++v) {
    list.push_back({"tape_" + std::to_string(v), [v](int r) { return TapePeel(r, v); }});
  }
  list.push_back({"tape_in", TapeIn});
  list.push_back({"box_complete", BoxComplete});
  list.push_back({"box_out", BoxOut});
  list.push_back({"level_complete", LevelComplete});
  list.push_back({"level_failed", LevelFailed});
  list.push_back({"popup_open", PopupOpen});
  list.push_back({"click", Click});
  list.push_back({"bgm_main", Music});
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path outDir = std::filesystem::path(KELVO_DEFAULT_ASSETS_DIR) / "Sounds";
  int rate = 48000;
  bool listOnly = false;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--rate" && i + 1 < argc) {
      if (!kelvo::ParseOptionInt(argv[++i], 8000, 192000, rate)) {
        std::fprintf(stderr, "sfx-synth: --rate must be between 8000 and 192000\n");
        return 2;
      }
    } else if (arg == "--list") {
      listOnly = true;
    } else if (arg == "--help" || arg == "-h" || (!arg.empty() && arg[0] == '-')) {
      std::fprintf(stderr, "usage: sfx-synth [--out DIR] [--rate HZ] [--list] [NAME...]\n");
      return arg == "--help" || arg == "-h" ? 0 : 2;
    } else {
      only.push_back(arg);
    }
  }
  const std::vector<Sound> sounds = AllSounds();
  for (const std::string& name : only) {
    if (std::none_of(sounds.begin(), sounds.end(),
                     [&](const Sound& s) { return s.name == name; })) {
      std::fprintf(stderr, "sfx-synth: unknown sound \"%s\"\n", name.c_str());
      return 2;
    }
  }
  std::error_code ec;
  if (!listOnly)
    std::filesystem::create_directories(outDir, ec);
  int failures = 0;
  for (const Sound& s : sounds) {
    if (!only.empty() && std::find(only.begin(), only.end(), s.name) == only.end())
      continue;
    const Buffer b = s.make(rate);
    const double seconds = static_cast<double>(b.s.size()) / rate;
    if (listOnly) {
      std::printf("%-15s %6.3f s%s\n", s.name.c_str(), seconds, b.wrap ? "  (loop)" : "");
      continue;
    }
    const std::filesystem::path path = outDir / (s.name + ".wav");
    if (WriteWav(path, b)) {
      std::printf("wrote %s (%.3f s)\n", path.string().c_str(), seconds);
    } else {
      std::fprintf(stderr, "sfx-synth: cannot write %s\n", path.string().c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
