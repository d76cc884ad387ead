#pragma once
// Weapons and effects: the elements and world objects of this folder that waves spawn by name.
// Called once at start-up, before the Game is built; tests call it to get the real kinds.
void RegisterWeaponsEffectsKinds();
