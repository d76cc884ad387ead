#include "enemies/ship_effects.h"

#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/world_object.h"

void AddShipExplosion(float x, float y, bool flash, float size, float life, Game* game, Engine* engine) {
    (void)x, (void)y, (void)flash, (void)size, (void)life, (void)game, (void)engine;
}

void AddShipSmoke(World_Object* host, float a, float b, float size, Game* game) {
    (void)host, (void)a, (void)b, (void)size, (void)game;
}

void AddSmokeTrail(World_Object* host, float seconds, Game* game) {
    (void)host, (void)seconds, (void)game;
}

void AddDisableFlash(float x, float y, Game* game) {
    (void)x, (void)y, (void)game;
}

void AddScoreText(float x, float y, int score, Game* game) {
    (void)x, (void)y, (void)score, (void)game;
}

void EndSmokeOn(const World_Object* host, Game* game) {
    (void)host, (void)game;
}
