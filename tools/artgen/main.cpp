// ostravo_artgen: draws the game's own art, renders its bitmap fonts,
// synthesises its sounds and renders its music into a dat folder, and writes
// the art description ("ostravoart.txt") and the game data file
// ("ostravogamedata.txt") that name them.
//   ostravo_artgen --dat DIR [--sheets DIR] [--music-cache DIR] [--no-music]
// The art description includes the map generator's "ostravoartmap.txt".
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/artgen/artfiles.h"
#include "tools/artgen/audio.h"
#include "tools/artgen/fonts.h"
#include "tools/artgen/gui.h"
#include "tools/artgen/units.h"

using namespace artgen;

int main(int argc, char** argv) {
  std::string datDir, sheets, cache;
  bool music = true;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--no-music") {
      music = false;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "option %s needs a value\n", opt.c_str());
      return 2;
    }
    const std::string val = argv[++i];
    if (opt == "--dat") datDir = val;
    else if (opt == "--sheets") sheets = val;
    else if (opt == "--music-cache") cache = val;
    else {
      std::fprintf(stderr, "unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  if (datDir.empty()) {
    std::fprintf(stderr, "usage: %s --dat DIR [--sheets DIR] [--music-cache DIR] [--no-music]\n", argv[0]);
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto since = [](Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
  };
  Output out(datDir, !sheets.empty());
  double pictures = 0, fonts = 0, sounds = 0;
  std::string combatLines, unitLines, fontLines, soundLines, battleLines;
  // the pictures, fonts and sounds are made while the music renders
  auto draw = [&] {
    auto t = Clock::now();
    WriteRootArt(out);
    WriteChips(out);
    WriteGuiArt(out);
    WriteScreens(out);
    WriteMapIcons(out);
    WriteCombatArt(out, combatLines);
    unitLines = WriteUnitArt(out, battleLines);
    pictures = since(t);
    t = Clock::now();
    fontLines = WriteFonts(out);
    fonts = since(t);
    t = Clock::now();
    soundLines = WriteSounds(out);
    sounds = since(t);
  };
  const auto musicStart = Clock::now();
  std::string musicLines, warning;
  if (music) {
    MusicOptions options;
    options.cacheDir = cache;
    musicLines = WriteMusic(out, options, warning, draw);
  } else {
    draw();
  }
  const double musicTime = since(musicStart);
  out.DatText("ostravoart.txt", ArtDescription(fontLines, unitLines));
  out.DatText("ostravogamedata.txt", GameData(soundLines, musicLines, battleLines + combatLines));
  const auto t = Clock::now();
  if (!sheets.empty()) out.WriteContactSheets(sheets);
  const double sheetTime = since(t);
  if (!warning.empty()) std::fprintf(stderr, "warning: %s\n", warning.c_str());
  for (const std::string& e : out.errors()) std::fprintf(stderr, "error: %s\n", e.c_str());
  std::printf("artgen: %d pictures %.2f s, fonts %.2f s, sounds %.2f s, music (with the rest) %.2f s, contact sheets %.2f s, total %.2f s\n",
              out.pictureCount(), pictures, fonts, sounds, musicTime, sheetTime, since(start));
  return out.ok() ? 0 : 1;
}
