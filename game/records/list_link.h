#pragma once
// The list links that area and unit records carry.
//
// Lists are kept inside the records themselves, by id: an area heads the list
// of the units standing in it (slot 0), a carrying unit heads the list of the
// units aboard it (slot 1). Links are record ids, never host pointers, so the
// records stay valid byte images for saved games and network peers.

#include <cstddef>
#include <cstdint>

enum ListKind : uint16_t {
  LIST_KIND_AREA = 0,
  LIST_KIND_UNIT = 1,
};

enum ListSlot : uint32_t {
  LIST_SLOT_LOCATION = 0,  // the area's list
  LIST_SLOT_ABOARD = 1,    // the carrier's list
};

// The record's own id and kind. Six bytes; the records follow it with two
// bytes of padding and the two links.
#pragma pack(push, 2)
struct ListNode {
  uint32_t id;
  uint16_t kind;
};
#pragma pack(pop)
static_assert(sizeof(ListNode) == 6);
static_assert(offsetof(ListNode, id) == 0);
static_assert(offsetof(ListNode, kind) == 4);

// One link of a record. For a list member: prev is the previous member, or the
// container for the first member; next is the next member; container is the
// list's container (0 when the record is in no list). For the container
// itself only next (its first member) and nextKind are used.
struct ListLink {
  uint32_t prev;
  uint32_t next;
  uint16_t nextKind;
  uint16_t prevKind;
  uint32_t container;
};
static_assert(sizeof(ListLink) == 16);
static_assert(offsetof(ListLink, prev) == 0);
static_assert(offsetof(ListLink, next) == 4);
static_assert(offsetof(ListLink, nextKind) == 8);
static_assert(offsetof(ListLink, prevKind) == 10);
static_assert(offsetof(ListLink, container) == 12);
