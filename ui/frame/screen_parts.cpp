/*
 * Supplies the pieces from which the front-end screens are put together: rectangles and picture
 * sizes with fallbacks, list set-up, the exit, close and keep buttons, and pictures that are
 * loaded or cut on first use. A screen's build step calls PrepareList first, since it empties the
 * list, and then appends its rows. Pictures are named either by texture number or by minus id, the
 * negated art id, and the flag and control functions use FindTexture to see whether the work was
 * done before.
 */
#include "ui/frame/screen_parts.h"

#include "engine/list_widget.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "engine/engine_dx9.h"
#include "game/records/ids.h"

Rect ScreenRectOf(int32_t screen) {
  // Preset to the whole window, which is what the caller gets when GetScreenRect does not fill it
  // in.
  Rect rect{0, 0, gScreenWidth, gScreenHeight};
  GetScreenRect(screen, &rect);
  return rect;
}

int32_t PictureWidth(int32_t numberOrMinusId, int32_t fallback) {
  const TextureRecord* r = TextureRecordOf(numberOrMinusId);
  return r != nullptr ? r->width : fallback;
}

int32_t PictureHeight(int32_t numberOrMinusId, int32_t fallback) {
  const TextureRecord* r = TextureRecordOf(numberOrMinusId);
  return r != nullptr ? r->height : fallback;
}

void CutArtFrameSets(int32_t sheet, std::span<const ArtFrameSet> sets, int32_t sheetWidth) {
  for (const ArtFrameSet& set : sets) {
    // Frames get consecutive ids from firstId: a set of 5 starting at 67010 takes 67010 to 67014,
    // so the next set may start at 67015.
    MakeSubTextureFrames(sheet, set.width, set.height, set.count, set.x, set.y, sheetWidth, set.firstId, 0, 0, 0);
  }
}

void AddExitRow(ListWidget* w, int32_t x, int32_t y, uint32_t pictureId, uint32_t rowFlags, ListRowClick onClick) {
  // Opens the row at (x, y); the calls below act on the current row, so this has to come first.
  SetRowColours(w, GetCurrentRow(w), x, y);
  AddPictureCells(w, MinusId(pictureId), 5, 0, 0);
  SetCurrentRowFlags(w, rowFlags);
  SetCurrentRowValue(w, EXIT_BUTTON_VALUE);
  SetCurrentRowCallback(w, onClick);
  // 27 is the code of the Escape key, which makes the key act as a click on this row.
  SetCurrentRowData(w, 27);
}

void AddCloseKeepRows(ListWidget* w, int32_t screen, int32_t width, int32_t buttonWidth, uint32_t rowFlags,
                      ListRowClick onClose,
                      ListRowClick onKeep, const char16_t* closeHelp, const char16_t* keepHelp, uint32_t extra) {
  SetRowColours(w, GetCurrentRow(w), width - buttonWidth, 0);
  AddPictureCells(w, -POPUP_CLOSE_PICTURE, 5, 0, 0);
  SetCurrentRowFlags(w, rowFlags);
  SetCurrentRowValue(w, EXIT_BUTTON_VALUE);
  if (extra != 0) SetCurrentRowExtra(w, extra);
  SetCurrentRowCallback(w, onClose);
  SetCurrentRowData(w, 27);
  SetHelpText(screen, EXIT_BUTTON_VALUE, closeHelp);
  // The keep button stands one button width left of close: with width 400 and buttons 30 wide,
  // close is at 370 and keep at 340. It has row value 1 and gets no key.
  SetRowColours(w, GetCurrentRow(w), width - 2 * buttonWidth, 0);
  AddPictureCells(w, -POPUP_KEEP_PICTURE, 5, 0, 0);
  SetCurrentRowFlags(w, rowFlags);
  SetCurrentRowValue(w, 1);
  if (extra != 0) SetCurrentRowExtra(w, extra);
  SetCurrentRowCallback(w, onKeep);
  SetHelpText(screen, 1, keepHelp);
}

int32_t ControlPicture(uint32_t player, bool computer) {
  constexpr uint32_t kColourKey = 0xFFFF00FFu;
  static const char16_t* const kFiles[6] = {nullptr, u"gui/humop-ge.tga", u"gui/humop-jp.tga",
                                            u"gui/humop-su.tga", u"gui/humop-us.tga", u"gui/humop-ch.tga"};
  if (computer) {
    if (FindTexture(SIDE_COMPUTER_PICTURE) == 0) {
      LoadTextureFile(u"gui/compop.tga", SIDE_COMPUTER_PICTURE, kColourKey, 0, true);
    }
    return MinusId(SIDE_COMPUTER_PICTURE);
  }
  // For a person of side 3 the id is 61112 and the file is gui/humop-su.tga. A side outside 1 to 5
  // loads nothing, which also keeps the null entry 0 of kFiles from being used, but its minus id
  // is still returned.
  const uint32_t id = SIDE_PERSON_PICTURE + player;
  if (player >= 1 && player <= 5 && FindTexture(id) == 0) LoadTextureFile(kFiles[player], id, kColourKey, 0, true);
  return MinusId(id);
}

void PrepareList(ListWidget* w, int32_t screen, const Rect& rect, int32_t capacity, uint32_t ink, int32_t states) {
  // A capacity of 0 marks a list that was not created yet. Later calls skip the creation, so a
  // larger capacity passed then has no effect.
  if (w->rowCapacity == 0) CreateListWidget(w, capacity);
  ResetListRows(w, 0);
  SetListScreen(w, screen);
  SetListRect(w, rect);
  // States from the given count upwards keep the colours they had.
  for (int32_t s = 0; s < states; ++s) {
    SetStateBackColour(w, s, 0);
    SetStateTextColour(w, s, ink);
  }
}

bool IsScreenShown(int32_t id) { return GetScreenLayerById(id) > 0; }

namespace {
constexpr uint32_t kFlagSheet = 55000;  // nation n's flag: 55000 + n
}  // namespace

int32_t NationFlagTexture(uint32_t nation) {
  constexpr int32_t kFlagWidth = 60, kFlagHeight = 35;
  // Nation 0 has to be turned away here: 55000 + 0 is the id of the uncut sheet itself.
  if (nation == 0 || nation >= NATION_SLOTS) return 0;
  // The first flag stands for the whole grid: once it exists the sheet has been cut. A sheet 600 x
  // 70 gives 10 columns and 2 rows; a sheet smaller than one flag is not cut, and the next call
  // tries again.
  if (FindTexture(kFlagSheet + 1) == 0) {
    const int32_t sheet = FindTexture(kFlagSheet);
    const TextureRecord* r = sheet > 0 ? TextureRecordOf(sheet) : nullptr;
    if (r == nullptr || r->width < kFlagWidth || r->height < kFlagHeight) return 0;
    MakeSubTextureGrid(sheet, kFlagWidth, kFlagHeight, r->width / kFlagWidth, r->height / kFlagHeight, 0, 0,
                       kFlagSheet + 1, 0, 0);
  }
  const int32_t texture = FindTexture(kFlagSheet + nation);
  return texture > 0 ? texture : 0;
}

int32_t NationFlagPicture(uint32_t nation) {
  return NationFlagTexture(nation) > 0 ? MinusId(kFlagSheet + nation) : 0;
}

Rect PaintScreenBackground(int32_t screen, uint32_t pictureId) {
  Rect rect = ScreenRectOf(screen);
  // Filled first, so that a missing picture leaves a cleared rectangle and not the previous
  // drawing.
  FillRectangle(&rect, 0x01000000u, &gClipRect);
  if (FindTexture(pictureId) > 0) {
    DrawSpriteById(MinusId(pictureId), static_cast<float>(rect.left), static_cast<float>(rect.top), &gClipRect,
                   0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  }
  return rect;
}

const char16_t* SideShortName(uint32_t player) {
  // Indexed by side, with an empty entry for 0. The @number@ prefix is part of the returned
  // string, so the caller receives the text unresolved.
  static constexpr const char16_t* kNames[] = {u"",          u"@4975@Germany", u"@4976@Japan",  u"@4977@Soviet",
                                               u"@4978@Allies", u"@4979@China", u"@4980@Neutral"};
  return player < sizeof kNames / sizeof kNames[0] ? kNames[player] : u"";
}

void InkCell(ListCell* cell, uint32_t colour) {
  if (cell == nullptr) return;
  cell->textColour = colour;
  // Sets one bit for each row state; six states, for example, would give 0x3F.
  cell->stateMask = (1u << LIST_STATES) - 1;
}
