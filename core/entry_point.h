#pragma once
// Start-up and shutdown of the program, and the two engine callbacks.

// Runs the whole program from the working directory: settings, engine, game, loop, shutdown. 0 after
// a run, 1 when the engine could not start.
int Run_Starvault();

float GetFrameDelta();
bool FrameFunc();
bool RenderFunc();
