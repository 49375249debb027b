// Whether a menu of ours is open. While one is, no tooltip shows: it would
// peek out from under the menu, or cover the entry the user is reading.
// Whoever pops a menu up holds an OpenMenuScope until the menu has closed.
// GUI thread only.
#pragma once

class OpenMenuScope {
 public:
  // Hides every tooltip on the screen.
  OpenMenuScope();
  ~OpenMenuScope();
  OpenMenuScope(const OpenMenuScope&) = delete;
  OpenMenuScope& operator=(const OpenMenuScope&) = delete;
};

bool AnyMenuOpen();
