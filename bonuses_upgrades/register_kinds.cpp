#include "bonuses_upgrades/register_kinds.h"

void RegisterBonusKinds() {}
