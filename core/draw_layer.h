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

// The element list, back to front, and where Game::Render draws the world among it. The screens'
// static backgrounds; the units' pulse and place rings, left out while paused; the world's objects.
constexpr Draw_Layer k_Element_Layer_Backdrop = 6;
constexpr Draw_Layer k_Element_Layer_Ground_Rings = 5;
// The level-progress panel: with the world, under the world's marks, so a bottom-row unit's cells
// bar comes over it. Then the world's marks (Window::world_mark, whatever their layer) and the
// world's hints over every mark.
constexpr Draw_Layer k_Element_Layer_Progress_Panel = 4;
// Over the hints: the top bar's frame, under its unit buttons and energy cells, and the score texts
// that rise from the world; the main menu and the music player, which draw nothing themselves.
constexpr Draw_Layer k_Element_Layer_Frames = 3;
// The interface: buttons, cells, panels, texts, popups, menus, the arrows and the fader.
constexpr Draw_Layer k_Element_Layer_Interface = 2;
// The cursor, and a notice that must lie in front of every panel.
constexpr Draw_Layer k_Element_Layer_Cursor = 1;

// The ends of the element list, for walks over all of it.
constexpr Draw_Layer k_Element_Layer_Back = k_Element_Layer_Backdrop;
constexpr Draw_Layer k_Element_Layer_Front = k_Element_Layer_Cursor;
