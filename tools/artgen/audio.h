// Sound effects synthesised here, and music composed here as MIDI and
// rendered with FluidSynth and a General MIDI sound font.
#pragma once
#include <functional>
#include <string>

#include "tools/artgen/output.h"

namespace artgen {

// Writes the effects into dat/sound and returns their SoundFx lines.
std::string WriteSounds(Output& out);

struct MusicOptions {
  std::string cacheDir;   // rendered pieces kept by content hash; empty = no cache
  std::string soundFont;  // General MIDI sound font; empty = the system's FluidR3
  std::string midiDir;    // where the MIDI files are kept for listening; empty = cache folder
};
// Writes the music into dat/sound and returns its Music lines. A missing
// synthesiser or sound font leaves the music out (the table then names none)
// and says so in warning. meanwhile runs while the synthesisers render.
std::string WriteMusic(Output& out, const MusicOptions& options, std::string& warning,
                       const std::function<void()>& meanwhile = {});

// MIDI file of one piece (exposed for the tests).
std::string MidiPiece(int piece);

}  // namespace artgen
