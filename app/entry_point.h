#pragma once
// Start-up and shutdown of the program, and the two engine callbacks.

#include <string>
#include <vector>

#include "core/settings.h"

// Runs the whole program from the working directory: settings, engine, game, loop, shutdown. 0 after
// a run, 1 when the engine could not start or another game is running in the same folder.
int Run_Starvault();

// The start's first look at the player's files, in the working directory: the saves a kill cut
// short are finished or dropped, then the settings are read (Load_Settings_At_Start). `notes` gets
// what the log should say.
Settings Read_Player_Files_At_Start(std::vector<std::string>* notes);

float GetFrameDelta();
bool FrameFunc();
bool RenderFunc();
