#pragma once
// Western Allied supply shipments: supply units carried to the fronts around
// area 80, to six forward areas from their rear bases, and to China and the
// Soviet Union, where they are handed over. Wants written here are single
// supply wants of the garrison table.

#include <cstdint>

// Ships up to count Western Allied supply units from `from` to `to`, one at
// a time in passes over the units listed there; each moved unit takes the
// theatre of `to` and the new owner. The first pass that moved nothing is
// followed by one more; otherwise passes go on while one moved something.
// True when the source ran out of spare supply, which ends the shipment at
// once without its wait.
bool WaShipSupply(uint32_t from, uint32_t to, int32_t count, uint32_t newOwner);
// The same; shipped gets the units moved.
bool WaShipSupplyCounted(uint32_t from, uint32_t to, int32_t count, uint32_t newOwner, int32_t* shipped);

// Balances supply along the twenty pairs of the front chain around area 80
// (only while area 58 is neutral) and pushes forces forward along it.
void WaSupplyToFront();
// Keeps six forward areas supplied from their rear bases up to the areas'
// supply demand.
void WaSupplyDistribution();
// Up to 10 supply units from 170 into Chinese 169, handed to China.
void WaSupplyToChina();
// Supply along 127 -> 364 -> 119 and 364 -> 307, handed to the Soviet Union.
void WaSupplyToSoviet();
// The convoy supply to Soviet 112 through 319, or banked supply handed over
// when the Soviet Union uses Advanced Supply.
void WaConvoyToSoviet112();

// When the area belongs to `to`: every supply unit of `from` there becomes
// `to`'s.
void AiHandOverSupply(uint32_t area, uint32_t from, uint32_t to);
