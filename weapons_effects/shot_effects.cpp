#include "weapons_effects/shot_effects.h"

void AddHitParticles(float, float, Game*) {}
void AddImpactExplosion(float, float, Engine*, Game*) {}
void AddMuzzleFlash(float, float, float, Game*) {}
void AddEmpFlash(float, float, Game*) {}
void AddJammedMessage(float, float, Game*) {}
