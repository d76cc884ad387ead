#pragma once
// The shared effects that enemy ships leave in the world and the element list, in one place.

class Engine;
class Game;
class World_Object;

void AddShipExplosion(float x, float y, bool flash, float size, float life, Game* game, Engine* engine);
// A smoke plume that follows the host at mount (a, b).
void AddShipSmoke(World_Object* host, float a, float b, float size, Game* game);
void AddSmokeTrail(World_Object* host, float seconds, Game* game);
void AddDisableFlash(float x, float y, Game* game);
void AddScoreText(float x, float y, int score, Game* game);
// The smokes on a host that dies end with it.
void EndSmokeOn(const World_Object* host, Game* game);
