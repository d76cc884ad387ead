#pragma once
// Player defences: the spawn names of the units the waves and bonuses bring.
// Called once at start-up, before the Game is built; tests call it to get the real kinds.
void RegisterPlayerKinds();
