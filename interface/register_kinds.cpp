#include "interface/register_kinds.h"

void RegisterInterfaceKinds() {}
