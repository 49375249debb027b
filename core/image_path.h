#pragma once
// Image names as HUD items and dialogs give them: a path relative to an image
// folder ("Icons/sml_check.png", "/" or "\" between folders) or an absolute
// path, optionally followed by ":<percent>" to load the image faded.

#include <initializer_list>

#include <wx/string.h>

// A name split into its path and its opacity suffix.
struct OpacitySuffix {
  wxString path;       // the name without the suffix
  wxString suffix;     // ":<number>" as written, or empty
  double percent = 0;  // the number of the suffix; 0 without one
};

// Only a trailing ":" followed by a plain decimal number ("40", "12.5") is a
// suffix, so a colon anywhere else in a path (a folder named "a:b", a drive
// letter) stays part of the path.
OpacitySuffix SplitOpacitySuffix(const wxString& name);

// The path with "\" turned into "/", repeated separators and "." dropped and
// ".." applied to the folder before it (never above the root). No file-system
// access: symbolic links are not followed.
wxString NormalizeImagePath(const wxString& path);

// True when the normalized absolute path lies inside the normalized absolute
// folder (or is the folder). An empty folder holds nothing.
bool IsInsideFolder(const wxString& path, const wxString& folder);

// True when the file or folder at path exists and, with every symbolic link
// resolved, lies inside one of the folders (each resolved too; empty or
// missing folders hold nothing). The string checks above cannot see a link
// inside a data folder that points out of it.
bool ResolvesInsideFolders(const wxString& path, std::initializer_list<wxString> folders);
