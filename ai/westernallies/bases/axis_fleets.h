#pragma once
// Whether German or Japanese warships threaten the sea off area 80.

// False while the Western Allies hold 80; otherwise whether Germany or Japan
// has a heavy, light or submarine fleet that can reach sea 81.
bool WaAxisFleetsReach81();
