#pragma once
// The loader's staging area and the checks it runs over a saved game before
// the game replaces the running one. Used by save_game.cpp only.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/save/political_event.h"
#include "game/save/save_game.h"

// A chunk of a handler kept elsewhere: its data stay in the body until the
// file has been checked.
struct HandlerChunk {
  uint32_t index;
  SaveChunkHeader head;
  const uint8_t* data;
};

// A staging image: zeroed memory of a table's size. An image given back is
// cleared where it was written and kept for the next load, so a small game
// clears the bytes it used, not whole tables. written is the length from the
// start that may be other than 0 (all of it unless the stager says less).
struct StagedImageReturn {
  size_t size = 0;
  size_t written = 0;
  void operator()(uint8_t* image) const;
};
using StagedImage = std::unique_ptr<uint8_t[], StagedImageReturn>;
// A zeroed image of size bytes (a kept one when there is one), null when the
// memory cannot be had.
StagedImage MakeStagedImage(size_t size);

// Everything a body holds, read and checked, not yet applied.
struct StagedGame {
  std::vector<StagedImage> tables;  // by descriptor index; null for chunks that are not tables
  std::vector<size_t> filled;       // by descriptor index: the bytes of the image the file gave (the rest is 0)
  // The staged image of each table: its own storage in tables, or, for a
  // chunk that is the table's exact image, the chunk's data in the body.
  std::vector<const uint8_t*> images;
  SaveSignature signature{};
  bool hasThumbnail = false;
  std::vector<uint8_t> thumbnail;
  PoliticalEventList events;
  std::vector<HandlerChunk> handlers;

  // The staged image of a table chunk, null when the file has none (the
  // table is then cleared).
  const uint8_t* Table(uint32_t id) const {
    const int32_t index = FindSaveChunk(id);
    return index >= 0 && static_cast<size_t>(index) < images.size() ? images[static_cast<size_t>(index)] : nullptr;
  }
  // The bytes of the table's image that may be other than 0.
  size_t Filled(uint32_t id) const {
    const int32_t index = FindSaveChunk(id);
    return index >= 0 && static_cast<size_t>(index) < filled.size() ? filled[static_cast<size_t>(index)] : 0;
  }
};

// The invariants of the staged records: the unit count and the free list,
// record ids, list links, the counts of the counted tables, terminated
// strings, the generator's index, phase and players, and file names that stay
// inside the data folders.
SaveLoadError CheckStagedGame(const StagedGame& staged);

// The header against the body it stands before: the turn, the year and the
// side to move must be the body's (the load screen shows the header), and a
// player order the header gives for a body without one must name players.
// The play-by-e-mail summary, which is updated in the header alone, is not
// compared.
SaveLoadError CheckHeaderAgainstBody(const SaveHeader& header, const StagedGame& staged);
