#include "player/register_kinds.h"

void RegisterPlayerKinds() {}
