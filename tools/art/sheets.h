#pragma once
// The sheets of the art tool. Each sheet function adds its textures, sprites and animations to the
// book; to add art, write a sheet_<name>.cpp with one such function and list it in sheets.cpp.

#include <vector>

#include "tools/art/art_book.h"

struct Sheet {
    const char* name;
    void (*build)(Art_Book& book);
};

// In the order their entries appear in the scripts.
const std::vector<Sheet>& All_Sheets();

// The level's sprite script, "sprites.txt".
void Build_Shots_Effects_Sheet(Art_Book& book);
void Build_Effect_Animations_Sheet(Art_Book& book);
void Build_Player_Units_Sheet(Art_Book& book);
void Build_Enemies_Sheet(Art_Book& book);
void Build_Bosses_Sheet(Art_Book& book);
void Build_Bonuses_Sheet(Art_Book& book);

constexpr const char* k_Sprites_Script = "sprites.txt";

// The interface: "interface.txt" (through the "interface_art.txt" it includes), the unit buttons,
// the screens' panels, pointer, logo and bars, the briefing and new-item pictures, the backgrounds.
void Build_Interface_Sheet(Art_Book& book);
void Build_Unit_Buttons_Sheet(Art_Book& book);
void Build_Screens_Sheet(Art_Book& book);
void Build_Pictures_Sheet(Art_Book& book);
void Build_Backgrounds_Sheet(Art_Book& book);
