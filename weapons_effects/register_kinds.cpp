#include "weapons_effects/register_kinds.h"

void RegisterWeaponsEffectsKinds() {}
