/*
 * Synthesises the game's sound effects and screen ambience from filtered noise and sliding sine
 * tones, and composes the table text that ties them to game events. A recipe starts from a silent
 * buffer made by Make, mixes layers in with AddNoise and AddTone, and sets the final level with
 * Normalise; engines and ambience then pass through Loop so that they repeat without a click.
 * WriteSounds runs the recipes, encodes each result with Wav and hands it to Output, then returns
 * the SoundFx lines. Noise seeds are fixed numbers and no random state is shared, so changing one
 * recipe does not alter another's noise. File names stand both in the recipe lists and in the
 * table lines, so rename them in both.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/artgen/audio.h"

namespace artgen {

namespace {

// Samples per second of the single channel. Times in seconds are multiplied by it to get buffer
// indexes, and it also goes into the WAV header, so pitch and length stay right if it changes.
constexpr int kRate = 22050;

// Xorshift generator. The state must not be zero, because shifts and xors of zero give zero for
// ever.
struct Noise {
  uint32_t state;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The low 24 bits divided by 2^23, less one, give a value from -1 up to but not including 1.
    return (state & 0xFFFFFF) / double(0x800000) - 1.0;
  }
};

using Samples = std::vector<double>;

// The length is truncated to whole samples: 0.05 s gives 1102, not 1102.5.
Samples Make(double seconds) { return Samples(size_t(seconds * kRate), 0.0); }

// One-pole low-pass filtered noise burst with an exponential decay.
void AddNoise(Samples& s, double start, double length, double amp, double decay, double cutoff, uint32_t seed,
              double attack = 0.002) {
  // Setting the lowest bit keeps the state from being zero. An even seed and the odd one after it
  // therefore start the same sequence.
  Noise n{seed | 1};
  // Share of the previous output kept by the filter. A 6000 Hz cutoff gives about 0.18, bright
  // noise; 120 Hz gives about 0.97, a dull rumble.
  const double a = std::exp(-2 * M_PI * cutoff / kRate);
  double y = 0;
  const size_t from = size_t(start * kRate), count = size_t(length * kRate);
  // The second test cuts a burst off at the end of the buffer, so a length running past it does no
  // harm. The same holds in AddTone.
  for (size_t i = 0; i < count && from + i < s.size(); ++i) {
    const double t = double(i) / kRate;
    y = (1 - a) * n.Next() + a * y;
    // The linear rise over the attack starts from zero and avoids a click; a decay of 0 then holds
    // the level steady, as the ambience beds need.
    const double env = std::min(1.0, t / attack) * std::exp(-t * decay);
    // Adds to what is there, so layers mix. The gain grows with the cutoff, 4 at 6000 Hz but 1.06
    // at 120 Hz, so amp alone does not tell how loud layers are against each other.
    s[from + i] += amp * env * y * (1 + cutoff / 2000.0);
  }
}

// A tone sliding from f0 to f1, with harmonics h (0 = pure sine).
void AddTone(Samples& s, double start, double length, double amp, double f0, double f1, double decay, int harmonics = 0,
             double attack = 0.005) {
  const size_t from = size_t(start * kRate), count = size_t(length * kRate);
  double phase = 0;
  for (size_t i = 0; i < count && from + i < s.size(); ++i) {
    const double t = double(i) / kRate, k = double(i) / double(count);
    const double f = f0 + (f1 - f0) * k;
    // Summing the phase step by step keeps the wave continuous while the frequency slides; sin(2
    // pi f t) with a changing f would bend the pitch wrongly.
    phase += 2 * M_PI * f / kRate;
    double v = std::sin(phase);
    // The argument counts overtones above the fundamental: 3 adds h = 2, 3 and 4 with weights
    // 1/2.6, 1/3.9 and 1/5.2.
    for (int h = 2; h <= harmonics + 1; ++h) v += std::sin(phase * h) / (h * 1.3);
    // Fades out over the last twentieth of the length, since (1 - k) * 20 drops below 1 once k
    // passes 0.95. Without it a tone with little decay would end in a click.
    const double release = std::min(1.0, (1.0 - k) * 20);
    const double env = std::min(1.0, t / attack) * std::exp(-t * decay) * release;
    s[from + i] += amp * env * v;
  }
}

// Scales up as well as down, so the loudest sample ends at the given peak whatever the amplitudes
// of the layers were.
void Normalise(Samples& s, double peak) {
  // The tiny floor keeps an all-silent buffer from dividing by zero.
  double m = 1e-9;
  for (double v : s) m = std::max(m, std::fabs(v));
  for (double& v : s) v *= peak / m;
}

// Makes a loop seamless: the tail is cross-faded into the head.
Samples Loop(const Samples& s, double fadeSeconds) {
  // The result is shorter than the input by the fade, and the fade must not be longer than the
  // input. Callers make their buffers 0.2 s longer than the loop they want.
  const size_t fade = size_t(fadeSeconds * kRate);
  Samples out(s.begin(), s.end() - long(fade));
  for (size_t i = 0; i < fade; ++i) {
    const double k = double(i) / double(fade);
    // At i = 0 this is purely the first tail sample, the one that followed the last sample kept,
    // so the wrap from end to start is continuous. The two weights add up to 1, so the peak set
    // before cannot be exceeded.
    out[i] = out[i] * k + s[s.size() - fade + i] * (1 - k);
  }
  return out;
}

// Encodes as 16-bit mono PCM behind a 44-byte header. Numbers go out low byte first by shifting,
// whatever the byte order of the machine.
std::vector<uint8_t> Wav(const Samples& s) {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  const uint32_t dataBytes = uint32_t(s.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out the 8 bytes up to here: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk's header make 36.
  u32(36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // Format chunk: 16 bytes long, PCM, one channel, then sample rate, bytes per second, bytes per
  // sample frame and bits per sample. The 2s here and in dataBytes must change together with the
  // sample width.
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(dataBytes);
  for (double v : s) {
    // The clamp comes before the conversion so that a sample beyond full scale flattens instead of
    // wrapping round to the opposite sign.
    const int x = int(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    u16(uint16_t(int16_t(x)));
  }
  return b;
}

// Pairs a file name with a deferred recipe; nothing is synthesised until WriteSounds calls make.
struct Effect {
  const char* file;
  std::function<Samples()> make;
};

// A larger size gives a longer, duller and slower-fading shot: 0.2 lasts 0.32 s with its body cut
// at 1537 Hz, 1.0 lasts 0.6 s and is cut at 975 Hz. A short bright crack lies over the body, and
// the low thump grows with size.
Samples Gunshot(double size, uint32_t seed) {
  Samples s = Make(0.25 + size * 0.35);
  AddNoise(s, 0, 0.02, 1.0, 30, 6000, seed);
  AddNoise(s, 0, s.size() / double(kRate), 0.9, 9 / (0.4 + size), 600 + 1500 / (1 + size * 3), seed + 1);
  AddTone(s, 0, 0.15 + size * 0.2, 0.5 * size, 90 - size * 30, 40, 10);
  Normalise(s, 0.85);
  return s;
}

// Size stretches the length and slows the decay: 0.3 gives 0.635 s at decay 7.5, 1.0 gives 0.95 s
// at about 3.5. The short burst and the falling low tone keep their own fixed lengths.
Samples Explosion(double size, uint32_t seed) {
  Samples s = Make(0.5 + size * 0.45);
  AddNoise(s, 0, s.size() / double(kRate), 1.0, 4.5 / (0.3 + size), 380, seed, 0.006);
  AddNoise(s, 0, 0.06, 0.4, 25, 4000, seed + 7);
  AddTone(s, 0, 0.4, 0.6, 60, 28, 6);
  Normalise(s, 0.9);
  return s;
}

// Returns a loop of the given seconds; the extra 0.2 s is used up by the cross-fade in Loop.
Samples Engine(double base, double rough, double seconds, uint32_t seed) {
  Samples s = Make(seconds + 0.2);
  // The seed is used as it is here, unlike in AddNoise, so it must not be zero.
  Noise n{seed};
  double phase = 0, y = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double f = base * (1 + 0.01 * std::sin(t * 3.1));
    phase += 2 * M_PI * f / kRate;
    y = 0.05 * n.Next() + 0.95 * y;
    const double v = std::sin(phase) + 0.5 * std::sin(phase * 2) + 0.3 * std::sin(phase * 3) + rough * y * 6;
    // The throb runs at a seventh of the engine's pitch, about 5.4 Hz for a base of 38, and swings
    // the level between 0.4 and 1.
    s[i] = v * (0.7 + 0.3 * std::sin(phase / 7));
  }
  Normalise(s, 0.5);
  return Loop(s, 0.2);
}

Samples Footsteps(uint32_t seed) {
  Samples s = Make(1.2);
  // The steps alternate in strength to suggest left and right. The last starts at 1.0 s, so a
  // repeat of the 1.2 s buffer keeps the beat without Loop.
  for (int k = 0; k < 6; ++k) AddNoise(s, k * 0.2, 0.12, k % 2 ? 0.8 : 1.0, 40, 900, seed + uint32_t(k));
  Normalise(s, 0.55);
  return s;
}

Samples Clank(uint32_t seed) {
  Samples s = Make(0.5);
  AddTone(s, 0, 0.3, 0.6, 1250, 1240, 18, 3);
  AddTone(s, 0.18, 0.3, 0.5, 1720, 1700, 20, 3);
  AddNoise(s, 0, 0.05, 0.6, 50, 5000, seed);
  AddNoise(s, 0.18, 0.05, 0.5, 50, 5000, seed + 1);
  Normalise(s, 0.6);
  return s;
}

Samples Ambience(int kind) {
  Samples s = Make(3.2);
  // Gives each kind its own noise; kind 3 gets 3 * 977 + 11 = 2942.
  const uint32_t seed = uint32_t(kind) * 977 + 11;
  switch (kind) {
    case 0:  // distant guns
      AddNoise(s, 0, 3.2, 0.15, 0, 120, seed, 0.5);
      for (int k = 0; k < 3; ++k) AddNoise(s, 0.3 + k * 1.0, 0.9, 0.6, 5, 160, seed + uint32_t(k), 0.02);
      break;
    case 1:  // machinery hum
      AddTone(s, 0, 3.2, 0.25, 100, 100, 0, 4, 0.3);
      AddNoise(s, 0, 3.2, 0.1, 0, 2000, seed, 0.3);
      for (int k = 0; k < 8; ++k) AddNoise(s, k * 0.4, 0.06, 0.3, 40, 3000, seed + uint32_t(k));
      break;
    case 2:  // workshop
      for (int k = 0; k < 4; ++k) AddTone(s, 0.2 + k * 0.8, 0.3, 0.3, 900 + k * 130, 890 + k * 130, 14, 3);
      AddNoise(s, 0, 3.2, 0.06, 0, 800, seed, 0.3);
      break;
    case 3:  // harbour
      AddTone(s, 0.4, 1.4, 0.3, 110, 108, 0.5, 5, 0.15);
      AddNoise(s, 0, 3.2, 0.16, 0, 300, seed, 0.6);
      break;
    case 4:
    case 10:  // typewriter
      // The k % 3 term makes the rhythm uneven: strokes fall at 0.10, 0.34, 0.58 and then 0.73 s.
      for (int k = 0; k < 14; ++k) AddNoise(s, 0.1 + k * 0.21 + (k % 3) * 0.03, 0.04, 0.5, 80, 4500, seed + uint32_t(k));
      AddNoise(s, 0, 3.2, 0.03, 0, 500, seed, 0.3);
      break;
    case 5:  // teleprinter
      // The last stroke, at 3.05 s, lies in the tail that Loop folds onto the first one at 0.05 s,
      // so the 0.12 s rhythm runs on across the join.
      for (int k = 0; k < 26; ++k) AddNoise(s, 0.05 + k * 0.12, 0.03, 0.35, 90, 3000, seed + uint32_t(k));
      AddTone(s, 0, 3.2, 0.06, 60, 60, 0, 2, 0.3);
      break;
    case 6:  // a clock
      for (int k = 0; k < 6; ++k) AddTone(s, 0.1 + k * 0.5, 0.05, 0.4, k % 2 ? 2600 : 2200, 2000, 80, 2);
      break;
    case 7:  // voices in a hall
      AddNoise(s, 0, 3.2, 0.3, 0, 500, seed, 0.4);
      for (int k = 0; k < 5; ++k) AddTone(s, k * 0.6, 0.7, 0.05, 180 + k * 23, 170 + k * 20, 1, 6, 0.1);
      break;
    case 8:  // radio static
      AddNoise(s, 0, 3.2, 0.14, 0, 5000, seed, 0.3);
      AddTone(s, 0.6, 0.5, 0.08, 1000, 1000, 1, 0);
      AddTone(s, 1.8, 0.3, 0.08, 1000, 1000, 1, 0);
      break;
    default:  // 9: bubbling glassware
      // The remainders scatter the pitches without a random generator: k = 1 slides from 637 to
      // 991 Hz, k = 6 from 622 to 1446 Hz.
      for (int k = 0; k < 18; ++k) AddTone(s, 0.1 + k * 0.17, 0.06, 0.25, 500 + (k * 137) % 700, 900 + (k * 91) % 600, 30);
      AddNoise(s, 0, 3.2, 0.04, 0, 1500, seed, 0.3);
  }
  // mixed to about one loudness: the dense textures a little lower
  Normalise(s, kind == 8 ? 0.2 : kind == 3 || kind == 1 || kind == 7 ? 0.28 : 0.35);
  // Turns the 3.2 s mix into a 3.0 s loop.
  return Loop(s, 0.2);
}

}  // namespace

// Hands the WAV files to out, but returns the table text for the caller to place.
std::string WriteSounds(Output& out) {
  const std::vector<Effect> effects = {
      {"click.wav", [] { Samples s = Make(0.05); AddNoise(s, 0, 0.03, 1, 200, 5000, 3); AddTone(s, 0, 0.03, 0.5, 1800, 1500, 150); Normalise(s, 0.5); return s; }},
      {"gamestart.wav", [] {
         Samples s = Make(1.2);
         const double notes[4] = {392, 523.25, 659.25, 783.99};
         for (int k = 0; k < 4; ++k) AddTone(s, k * 0.16, k == 3 ? 0.9 : 0.2, 0.5, notes[k], notes[k], 2.5, 5, 0.02);
         Normalise(s, 0.7);
         return s; }},
      {"undo.wav", [] { Samples s = Make(0.25); AddTone(s, 0, 0.22, 0.6, 700, 350, 8, 2); Normalise(s, 0.5); return s; }},
      {"endprod.wav", [] {
         Samples s = Make(0.9);
         AddNoise(s, 0, 0.1, 1, 40, 400, 5);
         AddTone(s, 0.05, 0.8, 0.5, 880, 880, 4, 3, 0.003);
         Normalise(s, 0.7);
         return s; }},
      {"repair.wav", [] { return Clank(9); }},
      {"load.wav", [] { Samples s = Clank(13); AddNoise(s, 0.05, 0.4, 0.3, 8, 300, 14); Normalise(s, 0.6); return s; }},
      {"plane.wav", [] { return Engine(95, 0.8, 1.6, 21); }},
      {"bomber.wav", [] { return Engine(62, 0.7, 1.6, 22); }},
      {"march.wav", [] { return Footsteps(23); }},
      {"tank.wav", [] { return Engine(38, 2.2, 1.6, 24); }},
      {"truck.wav", [] { return Engine(55, 1.4, 1.6, 25); }},
      {"ship.wav", [] { Samples s = Engine(30, 1.0, 1.6, 26); AddNoise(s, 0, 1.6, 0.3, 0, 500, 27, 0.3); Normalise(s, 0.5); return s; }},
      {"sonar.wav", [] { Samples s = Make(1.4); AddTone(s, 0, 1.3, 0.6, 1150, 1150, 3.5, 0, 0.005); AddNoise(s, 0, 1.4, 0.05, 0, 300, 28, 0.2); Normalise(s, 0.5); return s; }},
      {"train.wav", [] {
         Samples s = Make(1.6);
         for (int k = 0; k < 8; ++k) AddNoise(s, k * 0.2, 0.15, k % 2 ? 0.6 : 1.0, 18, 700, 30 + uint32_t(k), 0.01);
         Normalise(s, 0.55);
         return s; }},
      {"horn.wav", [] { Samples s = Make(1.5); AddTone(s, 0, 1.3, 0.6, 98, 96, 0.6, 6, 0.08); Normalise(s, 0.42); return s; }},
      {"thud.wav", [] { Samples s = Make(0.4); AddNoise(s, 0, 0.35, 1, 14, 250, 31); Normalise(s, 0.5); return s; }},
      {"rifle.wav", [] { return Gunshot(0.2, 40); }},
      {"cannon.wav", [] { return Gunshot(0.7, 41); }},
      {"naval.wav", [] { return Gunshot(1.0, 42); }},
      {"flak.wav", [] { Samples s = Gunshot(0.4, 43); return s; }},
      {"mgun.wav", [] {
         Samples s = Make(0.8);
         for (int k = 0; k < 8; ++k) AddNoise(s, k * 0.075, 0.07, 1, 60, 3000, 44 + uint32_t(k));
         Normalise(s, 0.7);
         return s; }},
      {"torpedo.wav", [] { Samples s = Make(1.0); AddNoise(s, 0, 1.0, 0.6, 2, 900, 50, 0.05); AddTone(s, 0, 0.2, 0.5, 120, 60, 12); Normalise(s, 0.6); return s; }},
      {"depthcharge.wav", [] { Samples s = Explosion(0.8, 51); return s; }},
      {"bombfall.wav", [] {
         Samples s = Make(1.6);
         AddTone(s, 0, 0.9, 0.3, 1400, 500, 0.5, 0, 0.05);
         Samples boom = Explosion(0.9, 52);
         // The blast starts at 0.85 s, just before the whistle ends at 0.9 s. It is 0.905 s long,
         // so the bound cuts its last part at the end of the 1.6 s buffer.
         for (size_t i = 0; i < boom.size() && i + size_t(0.85 * kRate) < s.size(); ++i) s[i + size_t(0.85 * kRate)] += boom[i];
         Normalise(s, 0.85);
         return s; }},
      {"hit_small.wav", [] { return Explosion(0.3, 60); }},
      {"hit_large.wav", [] { return Explosion(0.8, 61); }},
      {"miss_air.wav", [] { Samples s = Make(0.5); AddNoise(s, 0, 0.45, 0.8, 9, 1800, 62, 0.05); Normalise(s, 0.5); return s; }},
      {"miss_water.wav", [] { Samples s = Make(0.8); AddNoise(s, 0, 0.75, 1, 5, 2500, 63, 0.02); AddNoise(s, 0, 0.2, 0.6, 20, 200, 64); Normalise(s, 0.6); return s; }},
      {"miss_ground.wav", [] { Samples s = Make(0.5); AddNoise(s, 0, 0.45, 1, 10, 500, 65); Normalise(s, 0.55); return s; }},
      {"damaged.wav", [] {
         Samples s = Make(0.9);
         for (int k = 0; k < 12; ++k) AddNoise(s, k * 0.07, 0.05, 0.6, 60, 3000, 70 + uint32_t(k));
         AddNoise(s, 0, 0.9, 0.3, 3, 600, 69);
         Normalise(s, 0.6);
         return s; }},
      {"destroyed.wav", [] { return Explosion(1.0, 80); }},
  };
  const char* ambience[11] = {"amb_battle.wav",  "amb_production.wav", "amb_repair.wav",  "amb_lendlease.wav",
                              "amb_regions.wav", "amb_forces.wav",     "amb_unitchar.wav", "amb_political.wav",
                              "amb_strategic.wav", "amb_research.wav", "amb_summary.wav"};
  for (const Effect& e : effects) out.Sound(e.file, Wav(e.make()));
  for (int k = 0; k < 11; ++k) out.Sound(ambience[k], Wav(Ambience(k)));

  std::string t = "// Sound effects (category, kind, variant, then file and loudness pairs)\n";
  // Appends one line, such as SoundFx(20, 5, 0, click.wav, 60); the percentage is 100 unless
  // given.
  auto fx = [&](int category, int kind, int variant, const std::string& file, int percent = 100) {
    t += "SoundFx(" + std::to_string(category) + ", " + std::to_string(kind) + ", " + std::to_string(variant) + ", " +
         file + ", " + std::to_string(percent) + ")\n";
  };
  t += "// interface: mouse click, game start, move taken back, end of production, repair\n";
  fx(20, 5, 0, "click.wav", 60);
  fx(20, 5, 1, "click.wav", 60);
  fx(20, 7, 0, "gamestart.wav");
  fx(20, 7, 1, "gamestart.wav");
  fx(21, 8, 0, "undo.wav", 70);
  fx(21, 17, 0, "endprod.wav");
  fx(25, 12, 0, "repair.wav");
  t += "// screen ambience, repeated while the screen is up\n";
  // The position in the ambience array sets the category, 23 to 33, so the order of the names
  // matters.
  for (int k = 0; k < 11; ++k) fx(23 + k, 4, 0, ambience[k], 60);
  t += "// strategic move at sea (a strategic move on land is the rail line's move, (17, 1, 0))\n";
  fx(15, 9, 0, "horn.wav");
  fx(15, 9, 1, "horn.wav");
  t += "// battle stages: air vs air, air bombardment, land combat, surface combat, submarine attack\n";
  // These variants start at 20, clear of the (21, 3, 1) and (21, 3, 2) lines that the loop below
  // writes for type 21.
  fx(21, 3, 20, "mgun.wav");
  fx(21, 3, 21, "bombfall.wav");
  fx(21, 3, 24, "cannon.wav");
  fx(21, 3, 25, "naval.wav");
  fx(21, 3, 26, "torpedo.wav");
  t += "// per unit type: move (listed eight times: a move request also matches the type's fire sounds,\n"
       "// so that it mostly picks the move), loading, fire at it, hits, misses, damaged, destroyed\n";
  for (int type = 1; type <= 21; ++type) {
    // The same type numbers as in UnitPath: 1 to 4 fly, 12 to 15 are surface fleets and 16 is the
    // submarine.
    const bool air = type <= 4, fleet = type >= 12 && type <= 15, sub = type == 16;
    std::string move = "thud.wav";
    if (type == 1 || type == 4) move = "plane.wav";
    if (type == 2 || type == 3) move = "bomber.wav";
    if (type >= 5 && type <= 7) move = "march.wav";
    if (type == 8 || type == 10) move = "tank.wav";
    if (type == 9 || type == 11) move = "truck.wav";
    if (fleet) move = "ship.wav";
    if (sub) move = "sonar.wav";
    if (type == 17) move = "train.wav";
    for (int k = 0; k < 8; ++k) fx(type, 1, 0, move, 70);
    if (type != 15) fx(type, 9, 0, "load.wav", 80);  // (15, 9) is the strategic move at sea
    // Chosen by the target, not the shooter: aircraft draw flak, the submarine depth charges,
    // types 5 to 11 cannon, and types 17 to 21 rifles.
    const std::string fire = air ? "flak.wav" : fleet ? "naval.wav" : sub ? "depthcharge.wav" : type <= 11 ? "cannon.wav" : "rifle.wav";
    fx(type, 1, 1, fire);
    fx(type, 1, 2, fire);
    if (air) {
      fx(type, 1, 6, "mgun.wav");
      fx(type, 1, 7, "mgun.wav");
    }
    if (fleet) {
      fx(type, 1, 10, "naval.wav");
      fx(type, 1, 11, "naval.wav");
    }
    if (sub) {
      fx(type, 1, 18, "depthcharge.wav");
      fx(type, 1, 19, "depthcharge.wav");
    }
    if (type == 1 || type == 2 || type == 13 || type == 14 || type == 16) {
      fx(type, 1, 14, "torpedo.wav");
      fx(type, 1, 15, "torpedo.wav");
    }
    // Kind 2 has nine variants in three groups of three: 1, 4 and 7 miss, 2, 5 and 8 hit lightly,
    // and 3, 6 and 9 hit hard.
    for (int v : {2, 5, 8}) fx(type, 2, v, "hit_small.wav");
    for (int v : {3, 6, 9}) fx(type, 2, v, "hit_large.wav");
    fx(type, 2, 1, air ? "miss_air.wav" : (fleet || sub) ? "miss_water.wav" : "miss_ground.wav");
    fx(type, 2, 4, air ? "miss_air.wav" : (fleet || sub) ? "miss_water.wav" : "miss_ground.wav");
    fx(type, 2, 7, air ? "miss_air.wav" : (fleet || sub) ? "miss_water.wav" : "miss_ground.wav");
    fx(type, 3, 1, "damaged.wav");
    fx(type, 3, 2, "destroyed.wav");
  }
  return t;
}

}  // namespace artgen
