#pragma once
// Screens: the openers of the core's screen table.
// Called once at start-up, before the Game is built; tests call it to get the real kinds.
void RegisterInterfaceKinds();
