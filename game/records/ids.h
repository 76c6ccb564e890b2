#pragma once
// Id spaces of the game state and the fixed sizes of its tables.
//
// Every table is allocated once and indexed by a small integer id. Nations,
// unit types, areas and units start at 1 and slot 0 of their tables holds no
// record; player 0 (None) has a record, which holds the whole-game options.
//
// The records of the game state are written byte for byte into saved games
// and sent byte for byte to network peers, so every record uses fixed-width
// little-endian fields and 16-bit text. This build keeps them in memory in
// exactly that form, which needs a little-endian host.

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the game-state records are little-endian byte images");

// Table sizes.
inline constexpr uint32_t PLAYER_COUNT = 7;      // players 0-6
inline constexpr uint32_t NATION_SLOTS = 50;     // nations 1-49
inline constexpr uint32_t UNIT_TYPE_SLOTS = 23;  // unit types 1-21, 22 = free slot
inline constexpr uint32_t AREA_SLOTS = 500;      // areas 1-499
inline constexpr uint32_t UNIT_SLOTS = 12000;    // units 1-11999
inline constexpr uint32_t ATTRIBUTE_COUNT = 17;  // unit attributes 0-16

// Players.
inline constexpr uint32_t PLAYER_NONE = 0;
inline constexpr uint32_t PLAYER_GER = 1;
inline constexpr uint32_t PLAYER_JAP = 2;
inline constexpr uint32_t PLAYER_SOV = 3;
inline constexpr uint32_t PLAYER_UN = 4;
inline constexpr uint32_t PLAYER_CHI = 5;
inline constexpr uint32_t PLAYER_NEU = 6;

// Nation 49 marks occupied areas in per-nation tallies; real nations stay
// below it.
inline constexpr uint32_t NATION_OCCUPIED = 49;

// Unit types.
enum UnitType : uint32_t {
  UNIT_NONE = 0,
  UNIT_CARRIER_AIRGROUP = 1,
  UNIT_TACTICAL_BOMBER = 2,
  UNIT_HEAVY_BOMBER = 3,
  UNIT_FIGHTER = 4,
  UNIT_INFANTRY = 5,
  UNIT_MILITIA = 6,
  UNIT_AIRBORNE = 7,
  UNIT_ARMOR = 8,
  UNIT_ARTILLERY = 9,
  UNIT_FLAK = 10,
  UNIT_SUPPLY = 11,
  UNIT_CARRIER_FLEET = 12,
  UNIT_HEAVY_FLEET = 13,
  UNIT_LIGHT_FLEET = 14,
  UNIT_TRANSPORT_FLEET = 15,
  UNIT_SUBMARINE_FLEET = 16,
  UNIT_RAIL_LINE = 17,
  UNIT_FACTORY = 18,
  UNIT_RESOURCE = 19,
  UNIT_POPULATION = 20,
  UNIT_RESEARCH_POINT = 21,
  UNIT_FREE_SLOT = 22,
};

// Unit attributes.
enum UnitAttribute : uint32_t {
  ATTR_TYPE_OF_UNIT = 0,
  ATTR_AIR_ATTACK = 1,
  ATTR_SHIP_ATTACK = 2,
  ATTR_SUBMARINE_ATTACK = 3,
  ATTR_LAND_ATTACK = 4,
  ATTR_TORPEDO_ATTACK = 5,
  ATTR_SPEED = 6,
  ATTR_RANGE = 7,
  ATTR_EVASION = 8,
  ATTR_ARMOR = 9,
  ATTR_DURABILITY = 10,
  ATTR_TRANSPORT_CAPACITY = 11,
  ATTR_AMPHIBIOUS_CAPACITY = 12,
  ATTR_COST = 13,
  ATTR_CLASS = 14,
  ATTR_SUPPLY_USE = 15,
  ATTR_FUEL_USE = 16,
};

// Area terrain kinds that the rules single out.
inline constexpr uint32_t AREA_KIND_SEA = 1;
inline constexpr uint32_t AREA_KIND_SPECIAL = 6;  // neither sea nor ordinary land
