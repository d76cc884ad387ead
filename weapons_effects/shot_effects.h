#pragma once
// The effects the weapons and shots leave, each added to the running level's world (the "Jammed"
// text to the element list). Nothing is added without a level.

class Engine;
class Game;

void AddHitParticles(float x, float y, Game* game);
// The impact of a missile: no flash, particle start size 1.0, the preset's particle life.
void AddImpactExplosion(float x, float y, Game* game, Engine* engine);
void AddMuzzleFlash(float x, float y, float scale, Game* game);
// The flash where an EMP ball disables a turret, with its ring.
void AddEmpFlash(float x, float y, Game* game);
// The rising "Jammed" over a disabled turret.
void AddJammedMessage(float x, float y, Game* game);
