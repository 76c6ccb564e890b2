// Music of our own composition: nine short pieces written as MIDI, rendered
// with FluidSynth into Ogg Vorbis, kept in a cache by content hash.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "tools/artgen/audio.h"

namespace artgen {

namespace {

namespace fs = std::filesystem;

// Degrees may be negative (below the tonic) or run past the scale's last step (into the next
// octave); Pitch folds both back. 99 must be tested before Pitch is called, since Pitch would turn
// it into a very high note.
struct Note {
  int degree;    // scale step from the tonic; 99 = rest
  double beats;  // length
};

// One tune as plain data, which Midi expands into a whole track. Each phrase must add up to 16
// beats and each chord list must hold four roots, because Midi moves on by a fixed 16 beats per
// section; a longer phrase would sound over the next one.
struct Piece {
  const char* file;
  int category, kind, variant;
  int tonic;        // MIDI note of the tonic
  bool minor;
  bool pentatonic;
  int tempo;        // beats a minute
  // Sent unchanged in the program change messages, so they count from 0.
  int melody, harmony, bass;  // General MIDI programs
  bool drums;       // a snare and bass drum march beat
  std::vector<Note> a, b;     // two 4-bar phrases (4 beats a bar)
  std::vector<int> chordsA, chordsB;  // root degree per bar
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
const int kPenta[5] = {0, 2, 4, 7, 9};

// Splits a degree into octave and scale step. The negative branch rounds away from zero so that
// the table index never falls below 0: with the seven-note scales degree -1 gives octave -1 and
// step 6, so tonic 57 in minor becomes 57 - 12 + 10 = 55.
int Pitch(const Piece& p, int degree) {
  if (p.pentatonic) {
    const int oct = degree >= 0 ? degree / 5 : -((4 - degree) / 5);
    return p.tonic + 12 * oct + kPenta[degree - oct * 5];
  }
  const int oct = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  return p.tonic + 12 * oct + (p.minor ? kMinor : kMajor)[degree - oct * 7];
}

// The order here is the index that MidiPiece takes, so new pieces belong at the end.
std::vector<Piece> Pieces() {
  // melodies: A = statement, B = answer; the form is A B A B with a closing tonic
  std::vector<Piece> v;
  v.push_back({"music_menu.ogg", 100, 18, 8, 70, false, false, 112, 61, 48, 58, true,
               {{0, 1}, {2, 0.5}, {4, 0.5}, {7, 1.5}, {4, 0.5}, {5, 1}, {4, 1}, {2, 1}, {0, 1},
                {1, 1}, {2, 0.5}, {3, 0.5}, {4, 1}, {1, 1}, {4, 2}, {99, 1}, {4, 1}},
               {{5, 1}, {4, 0.5}, {3, 0.5}, {2, 1}, {5, 1}, {4, 1}, {2, 1}, {0, 2},
                {1, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 3}, {99, 1}},
               {0, 3, 4, 4}, {3, 0, 4, 0}});
  v.push_back({"music_germany.ogg", 100, 4, 1, 57, true, false, 100, 60, 61, 58, true,
               {{0, 1.5}, {0, 0.5}, {2, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 2},
                {-1, 1.5}, {-1, 0.5}, {1, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 2}},
               {{4, 1.5}, {4, 0.5}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {-1, 1},
                {0, 1}, {2, 1}, {1, 1}, {-1, 1}, {0, 4}},
               {0, 4, 4, 0}, {5, 4, 4, 0}});
  v.push_back({"music_japan.ogg", 100, 4, 2, 62, false, true, 80, 73, 48, 42, false,
               {{4, 1}, {3, 1}, {2, 2}, {1, 1}, {2, 0.5}, {3, 0.5}, {2, 2},
                {0, 1}, {1, 1}, {2, 1}, {4, 1}, {3, 3}, {99, 1}},
               {{5, 1}, {4, 1}, {3, 1}, {2, 1}, {3, 1.5}, {2, 0.5}, {1, 2},
                {2, 1}, {1, 1}, {0, 1}, {-1, 1}, {0, 4}},
               {0, 3, 0, 4}, {3, 0, 4, 0}});
  v.push_back({"music_soviet.ogg", 100, 4, 3, 62, true, false, 90, 48, 52, 43, false,
               {{0, 1}, {2, 1}, {4, 1.5}, {3, 0.5}, {2, 1}, {1, 1}, {0, 2},
                {3, 1}, {3, 1}, {2, 1}, {1, 1}, {2, 3}, {99, 1}},
               {{4, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1.5}, {1, 0.5}, {0, 2},
                {1, 1}, {-1, 1}, {0, 1}, {1, 1}, {0, 4}},
               {0, 0, 3, 4}, {5, 3, 4, 0}});
  v.push_back({"music_allies.ogg", 100, 4, 4, 65, false, false, 116, 56, 61, 58, true,
               {{4, 1}, {4, 0.5}, {5, 0.5}, {4, 1}, {2, 1}, {0, 1.5}, {2, 0.5}, {4, 2},
                {5, 1}, {5, 0.5}, {4, 0.5}, {3, 1}, {2, 1}, {1, 3}, {99, 1}},
               {{2, 1}, {3, 1}, {4, 1}, {7, 1}, {6, 1.5}, {5, 0.5}, {4, 2},
                {3, 1}, {2, 1}, {1, 1}, {2, 0.5}, {1, 0.5}, {0, 4}},
               {0, 0, 3, 4}, {0, 3, 4, 0}});
  v.push_back({"music_china.ogg", 100, 4, 5, 64, false, true, 76, 110, 48, 32, false,
               {{2, 1.5}, {3, 0.5}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 2},
                {1, 1}, {2, 1}, {4, 1}, {5, 1}, {4, 3}, {99, 1}},
               {{5, 1}, {4, 0.5}, {3, 0.5}, {2, 2}, {3, 1}, {2, 1}, {1, 2},
                {0, 1}, {1, 1}, {2, 1}, {1, 1}, {0, 4}},
               {0, 3, 0, 4}, {3, 0, 4, 0}});
  v.push_back({"music_neutral.ogg", 100, 4, 6, 67, false, false, 84, 71, 48, 70, false,
               {{0, 1}, {1, 1}, {2, 1}, {0, 1}, {3, 2}, {2, 2}, {1, 1}, {2, 1}, {3, 1}, {1, 1}, {4, 3}, {99, 1}},
               {{4, 1}, {3, 1}, {2, 1}, {3, 1}, {4, 2}, {2, 2}, {1, 1}, {0, 1}, {1, 1}, {-1, 1}, {0, 4}},
               {0, 3, 4, 4}, {0, 3, 4, 0}});
  v.push_back({"music_britain.ogg", 100, 4, 7, 63, false, false, 96, 48, 60, 58, false,
               {{0, 2}, {2, 1}, {4, 1}, {3, 2}, {2, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {2, 4}},
               {{5, 2}, {4, 1}, {3, 1}, {2, 2}, {1, 2}, {0, 1}, {1, 1}, {2, 1}, {1, 1}, {0, 4}},
               {0, 3, 4, 0}, {3, 0, 4, 0}});
  v.push_back({"music_general.ogg", 100, 4, 8, 57, true, false, 88, 0, 48, 32, false,
               {{4, 1}, {2, 1}, {0, 1}, {2, 1}, {3, 2}, {1, 2}, {2, 1}, {0, 1}, {-1, 1}, {0, 1}, {1, 4}},
               {{4, 1}, {5, 1}, {6, 1}, {4, 1}, {3, 2}, {2, 2}, {1, 1}, {-1, 1}, {1, 1}, {2, 1}, {0, 4}},
               {0, 3, 0, 4}, {5, 3, 4, 0}});
  return v;
}

// ------------------------------------------------------------- MIDI writer

struct Event {
  // Absolute time from the start of the piece; turned into a delta only when the track is written.
  uint32_t tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> bytes;
};

// Appends a MIDI variable-length number: seven bits a byte, highest group first, with the top bit
// set on every byte but the last. The groups are collected lowest first and then emitted
// backwards, so 480 becomes 0x83 0x60. Five bytes are enough for any 32-bit value.
void VarLen(std::string& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n) out += char(buf[--n]);
}

// Ticks per beat, used for event times and also written into the file header, so the two agree.
constexpr int kTicks = 480;

std::string Midi(const Piece& p) {
  std::vector<Event> ev;
  auto add = [&](double beat, int order, std::initializer_list<uint8_t> b) {
    ev.push_back({uint32_t(beat * kTicks + 0.5), order, std::vector<uint8_t>(b)});
  };
  // The note is released at 95% of its length, which leaves a gap so that a repeated pitch is
  // struck again: a one-beat note starting at 0 ends at tick 456, not 480.
  auto note = [&](int channel, int pitch, double start, double length, int velocity) {
    add(start, 1, {uint8_t(0x90 | channel), uint8_t(pitch), uint8_t(velocity)});
    add(start + length * 0.95, 0, {uint8_t(0x80 | channel), uint8_t(pitch), 0});
  };
  // Program and controller messages carry order 0 at tick 0, so they sort ahead of the first notes
  // and the instruments are set before anything sounds.
  add(0, 0, {0xC0, uint8_t(p.melody)});
  add(0, 0, {0xC1, uint8_t(p.harmony)});
  add(0, 0, {0xC2, uint8_t(p.bass)});
  add(0, 0, {0xB1, 7, 78});  // harmony a little softer
  add(0, 0, {0xB0, 91, 30});  // some reverb
  add(0, 0, {0xB1, 91, 40});
  double beat = 0;
  const std::vector<const std::vector<Note>*> form = {&p.a, &p.b, &p.a, &p.b};
  const std::vector<const std::vector<int>*> chords = {&p.chordsA, &p.chordsB, &p.chordsA, &p.chordsB};
  for (size_t section = 0; section < form.size(); ++section) {
    // The melody runs on its own clock; beat stays at the section start for the chords below.
    double t = beat;
    for (const Note& n : *form[section]) {
      // The melody lies an octave above the written tonic: degree 7 on tonic 70 gives 82 from
      // Pitch and is played as 94. A rest only moves the clock.
      if (n.degree != 99) note(0, Pitch(p, n.degree) + 12, t, n.beats, 96);
      t += n.beats;
    }
    for (size_t bar = 0; bar < chords[section]->size(); ++bar) {
      const int root = (*chords[section])[bar];
      const double start = beat + 4 * double(bar);
      // Stacks every second scale step, held for the bar. That is a triad in the seven-note
      // scales, but in the pentatonic one root 0 gives offsets 0, 4 and 9.
      for (int k : {0, 2, 4}) note(1, Pitch(p, root + k), start, 4, 70);
      note(2, Pitch(p, root) - 12, start, p.drums ? 1 : 2, 84);
      // In a march the bass answers on the third beat with the fifth above the root, in short
      // notes; otherwise the root is repeated and held.
      note(2, Pitch(p, root + (p.drums ? 4 : 0)) - 12, start + 2, p.drums ? 1 : 2, 76);
      if (p.drums)
        for (int b = 0; b < 4; ++b) {
          // Channel 9 is the General MIDI percussion channel, where the pitch picks the drum: 36
          // bass drum on beats one and three, 38 snare on two and four.
          note(9, b % 2 ? 38 : 36, start + b, 0.5, b % 2 ? 70 : 80);
          // A soft extra snare stroke half a beat after the fourth beat leads into the next bar.
          if (b == 3) note(9, 38, start + b + 0.5, 0.25, 55);
        }
    }
    beat += 16;
  }
  // closing tonic chord, then a bar of rest so the piece ends cleanly
  note(0, Pitch(p, 0) + 12, beat, 3, 90);
  for (int k : {0, 2, 4}) note(1, Pitch(p, k), beat, 3, 66);
  note(2, Pitch(p, 0) - 12, beat, 3, 80);
  // All notes off, five beats after the chord starts. It also sets the length of the track, as the
  // end marker follows it with a delta of zero.
  add(beat + 5, 0, {0xB0, 123, 0});
  // Events were added voice by voice, so they must be put in time order; otherwise the unsigned
  // deltas below would wrap round. The stable sort keeps messages of equal tick and order as they
  // were added.
  std::stable_sort(ev.begin(), ev.end(), [](const Event& x, const Event& y) {
    return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
  });
  std::string track;
  // tempo
  const uint32_t micro = uint32_t(60000000 / p.tempo);
  // The explicit length is needed because the string begins with a zero byte. The tempo follows as
  // three big-endian bytes of microseconds per beat: 112 beats a minute gives 535714, or 08 2C A2.
  // Three bytes hold tempos down to 4.
  track += std::string("\x00\xFF\x51\x03", 4);
  track += char(micro >> 16);
  track += char(micro >> 8);
  track += char(micro);
  uint32_t last = 0;
  for (const Event& e : ev) {
    VarLen(track, e.tick - last);
    last = e.tick;
    track.append(e.bytes.begin(), e.bytes.end());
  }
  track += std::string("\x00\xFF\x2F\x00", 4);
  // Header of a format 0 file with one track; the two bytes of ticks per beat complete its
  // six-byte body.
  std::string f = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01", 12);
  f += char(kTicks >> 8);
  f += char(kTicks & 0xFF);
  f += "MTrk";
  // The chunk length counts the track data with its end marker, but not the "MTrk" tag or the
  // length itself.
  const uint32_t n = uint32_t(track.size());
  f += char(n >> 24);
  f += char(n >> 16);
  f += char(n >> 8);
  f += char(n);
  return f + track;
}

// Hashes byte by byte, exclusive-or first and then multiply. The result names the cache files, so
// changing either constant makes every piece render again.
uint64_t Fnv(const std::string& s, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Starts a program with arguments, standard output and error discarded;
// returns its process id, or -1.
pid_t Spawn(const std::vector<std::string>& args) {
  // The parent returns at once with the child's id, or -1 if fork failed; everything below runs in
  // the child.
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only if the program could not be started. A missing program therefore shows up as a
  // failed exit status in Succeeded, not as a -1 from Spawn.
  _exit(127);
}

bool Succeeded(pid_t pid) {
  int status = 0;
  // Waits for the child to end. The sign test must come first, because waitpid with -1 would wait
  // for any child at all.
  if (pid < 0 || waitpid(pid, &status, 0) < 0) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// An index out of range gives an empty string.
std::string MidiPiece(int piece) {
  const std::vector<Piece> pieces = Pieces();
  return piece >= 0 && piece < int(pieces.size()) ? Midi(pieces[size_t(piece)]) : std::string();
}

// Returns the Music lines for the game data, or an empty string with the reason in warning or in
// the errors of out. The callback runs once whether or not there is a sound font, so the caller
// can leave its other work to it.
std::string WriteMusic(Output& out, const MusicOptions& options, std::string& warning,
                       const std::function<void()>& meanwhile) {
  const std::string font = options.soundFont.empty() ? "/usr/share/sounds/sf2/FluidR3_GM.sf2" : options.soundFont;
  std::error_code ec;
  if (!fs::exists(font, ec)) {
    warning = "no sound font " + font + ": music left out";
    if (meanwhile) meanwhile();
    return "";
  }
  const std::string cache = options.cacheDir.empty() ? out.datDir() + "/../music_cache" : options.cacheDir;
  const std::string midiDir = options.midiDir.empty() ? cache : options.midiDir;
  fs::create_directories(cache, ec);
  fs::create_directories(midiDir, ec);
  fs::create_directories(out.datDir() + "/sound", ec);
  // These options form both the command line and part of the cache key, so a changed gain or
  // sample rate leads to a fresh render.
  const std::vector<std::string> render = {"fluidsynth", "-ni", "-q", "-g", "0.6", "-r", "44100", "-T", "oga"};
  std::string lines = "// Music (category 100: kind 18 variant 8 menu and victory; kind 4: side 1-6, 7 the other\n"
                      "// Western Allied piece, 8 the general piece)\n";
  // every piece not in the cache is rendered at once, each by its own synthesiser
  struct Job {
    // Points into pieces below, which must stay unchanged while the jobs are in use.
    const Piece* piece;
    std::string cached;
    // Stays -1 when the piece is already cached, and then there is nothing to wait for.
    pid_t pid = -1;
  };
  const std::vector<Piece> pieces = Pieces();
  std::vector<Job> jobs;
  for (const Piece& p : pieces) {
    const std::string midi = Midi(p);
    // The font counts by its path and size; its contents are not read.
    std::string key = midi + font + std::to_string(fs::file_size(font, ec));
    for (const std::string& a : render) key += a;
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv(key)));
    Job job{&p, cache + "/" + hash + ".ogg"};
    const std::string midPath = midiDir + "/" + fs::path(p.file).stem().string() + ".mid";
    mapgen::WriteFile(midPath, std::vector<uint8_t>(midi.begin(), midi.end()));
    if (!fs::exists(job.cached, ec)) {
      std::vector<std::string> args = render;
      // Rendering goes to a ".part" name that is renamed only after success, so an interrupted run
      // leaves nothing that looks like a finished cache file.
      args.insert(args.end(), {"-F", job.cached + ".part", font, midPath});
      job.pid = Spawn(args);
      if (job.pid < 0) warning = "cannot start fluidsynth";
    }
    jobs.push_back(job);
  }
  // Runs in this process while the synthesisers work in theirs; waiting first would lose the
  // overlap.
  if (meanwhile) meanwhile();
  // Any text in warning at this point counts as a failed start, so the caller must pass it in
  // empty.
  bool rendered = warning.empty();
  // Goes on after a failure, so every child is waited for and the good renders still reach the
  // cache; the next run then has only the failed ones to do.
  for (Job& job : jobs) {
    if (job.pid < 0) continue;
    if (Succeeded(job.pid) && fs::exists(job.cached + ".part", ec)) {
      fs::rename(job.cached + ".part", job.cached, ec);
    } else {
      rendered = false;
      warning = std::string("fluidsynth could not render ") + job.piece->file;
    }
  }
  // All or nothing: a single failed piece leaves out the music altogether, so the game data never
  // names a file that was not made.
  if (!rendered) {
    warning += ": music left out";
    return "";
  }
  for (const Job& job : jobs) {
    const Piece& p = *job.piece;
    std::vector<uint8_t> bytes;
    if (!mapgen::ReadFile(job.cached, bytes)) {
      out.Error("cannot read " + job.cached);
      return "";
    }
    out.Sound(p.file, bytes);
    // The menu piece, for example, gives "Music(100, 18, 8, music_menu.ogg, 100)".
    lines += "Music(" + std::to_string(p.category) + ", " + std::to_string(p.kind) + ", " + std::to_string(p.variant) +
             ", " + p.file + ", 100)\n";
  }
  return lines;
}

}  // namespace artgen
