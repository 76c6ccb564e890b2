#pragma once
// Network play's installation: the session's operations into the rules'
// network hooks and the engine's shutdown. main calls it beside the
// computer opponent's installation.

void InstallNetServices();
