#pragma once
// Process-wide settings made before the GUI library starts.

namespace platform {

// Makes the GUI toolkit talk X11 at a scale of 1: covers must line up with
// other programs' X windows pixel for pixel, and scaling is the HUD's own
// job. It never draws with OpenGL, so the toolkit's GL support stays off.
// Call before the toolkit starts.
void UseX11Backend();

// True when $DISPLAY names an X11 display. No connection is made here: a
// server whose only client disconnects resets itself, and the toolkit's own
// connection right after would fail.
bool X11DisplayNamed();

// True when the started toolkit talks to an X11 display (after it started).
bool ToolkitOnX11();

// Numbers never depend on the user's locale ("C" for every category), while
// file names and text conversions stay UTF-8 (LC_CTYPE "C.UTF-8").
void UseProgramLocale();

// The program's own file, symbolic links resolved (/proc/self/exe). Empty
// when it cannot be read.
const char* ExecutablePath();

}  // namespace platform
