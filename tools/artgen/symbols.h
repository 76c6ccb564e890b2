// Symbols shared by many pictures: unit silhouettes, interface icons and
// national flags. Each draws inside the box it is given.
#pragma once
#include "tools/artgen/canvas.h"

namespace artgen {

// Side-on silhouette of unit type 1-21 (planes seen from above), fitted to
// the box on a common baseline, in one flat fill with a lighter top edge.
// loaded: a Transport Fleet with cargo on deck.
void UnitSilhouette(cairo_t* cr, int type, double x, double y, double w, double h, Rgb fill, bool loaded = false);
const char* UnitTypeName(int type);

enum class Icon {
  kArrowUp, kArrowDown, kArrowLeft, kArrowRight, kCross, kTick, kPin, kDoor, kPlus, kMinus, kWrench, kStar,
  kFactory, kBomb, kWarning, kSwords, kDash, kReport, kPlay, kPause, kStepForward, kStepBack, kFastForward,
  kRewind, kToStart, kToEnd, kBackward, kBurst, kAnchor, kShield, kMagnify, kGear, kDisk, kFolder, kTrash,
  kBattle, kClock, kHand, kGlobe, kChain, kFuel, kRail, kOre, kPeople, kBeaker, kPlane, kShip, kSub, kTank,
  kTorpedo, kUndo, kStack, kCrate, kLamp, kCircle, kComputer, kPerson, kQuestion, kNet, kMail, kSpeaker, kRadar,
};
// An icon in dark or light ink (colour), centred in the box.
void DrawIcon(cairo_t* cr, Icon icon, double x, double y, double w, double h, Rgb colour);

// A simplified national flag of nation 1-48; 49 is the occupied-areas flag
// (grey with a black diagonal); 0 and unknown nations a plain cloth.
void DrawFlag(cairo_t* cr, int nation, double x, double y, double w, double h);
const char* NationName(int nation);

// A die face showing n (1-6).
void DrawDie(cairo_t* cr, int n, double x, double y, double size);

}  // namespace artgen
