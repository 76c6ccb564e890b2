#pragma once
// The Western Allied forward moves along fixed chains of bases, and the
// convoys that reinforce the bases of India.

// Air, land and supply units passed along the forward chain: while Germany
// is in the game only every eighth turn, along its first three pairs, one
// unit of a type at a time; once Germany is out every turn, every pair, up
// to four of a type and the supply.
void WaForwardMoves();
// The spare units of India and Burma passed along the theatre 5 chain.
void WaForwardMovesTheatre5();
// While Japan holds a base of India: the first convoy that forms brings
// supply, infantry and artillery to 158, 159 or 156.
void WaTheatre5Routes();
