#pragma once
// Enemy forces: every ship, turret and boss name a level script spawns.
// Called once at start-up, before the Game is built; tests call it to get the real kinds.
void RegisterEnemyKinds();
