#pragma once
// The end of a run whose X display goes away (the session ends, the server dies). Xlib's own
// answer to a broken connection prints its message and calls exit(): the static destructors then
// run in the middle of a frame, while SDL still holds the dead connection, and the log never says
// why the game ended. Nothing may touch the display once it is gone, so the run ends at once with
// the reason in the log instead. Every file the game writes is written whole to a temporary and
// renamed, and the log is flushed line by line, so ending there leaves no file half written.

// Where SDL's video runs on X: from now on a lost connection has `last_words` told the reason,
// which must reach the log before it returns, and the process then ends with status 1 without
// running any destructor. SIGPIPE is ignored meanwhile, so a write to the dead server fails
// instead of ending the game unseen. False, with nothing changed, for any other video driver.
bool X11_End_Run_On_Lost_Display(void (*last_words)(const char* line));
// Xlib's own answer and SIGPIPE's action again, once SDL has let its connection go.
void X11_Stop_Watching_Display();
