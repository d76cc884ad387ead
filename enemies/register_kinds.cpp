#include "enemies/register_kinds.h"

void RegisterEnemyKinds() {}
