#pragma once
// Fills the core's spawn table and screen table with every subsystem's kinds. The core itself never
// sees a subsystem; this is the one place that does, next to the entry point.
void Register_Game_Kinds();
