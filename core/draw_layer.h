#pragma once
// Drawing order of the two lists. Higher layers lie further back and are drawn first, so layer 1
// ends on top: the world uses layers 4 to 1, the element list 6 to 1.

using Draw_Layer = int;

// The world, front to back: shots, effects and ships; the turrets, enemy drones, friendly ships,
// bonuses, mines and asteroids under them; the base and the player's turrets; generators, walls
// and the base's drones.
constexpr Draw_Layer k_World_Layer_Front = 1;
constexpr Draw_Layer k_World_Layer_Middle_Front = 2;
constexpr Draw_Layer k_World_Layer_Middle_Back = 3;
constexpr Draw_Layer k_World_Layer_Back = 4;
constexpr Draw_Layer k_Element_Layer_Front = 1;
constexpr Draw_Layer k_Element_Layer_Back = 6;
