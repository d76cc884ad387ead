#pragma once
// Bonuses: the pickups a wave brings by name.
// Called once at start-up, before the Game is built; tests call it to get the real kinds.
void RegisterBonusKinds();
