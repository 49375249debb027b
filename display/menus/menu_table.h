// What a table's menus change on the table they were opened for: under its
// lock, its locked flag and its HUD shown flag; and its rectangle, beside
// which the hand viewer opens. The window updater implements it; a menu holds
// it weakly, so a choice made after the table's HUD went changes nothing there.
#pragma once

#include <mutex>

#include <wx/gdicmn.h>

class MenuTable {
 public:
  virtual ~MenuTable() = default;
  // The table's lock, taken around a change of the flags below.
  virtual std::recursive_mutex& Mutex() const = 0;
  virtual bool IsLocked() const = 0;
  virtual void SetLocked(bool locked) = 0;
  virtual bool IsHudShown() const = 0;
  virtual void SetHudShown(bool shown) = 0;
  // The table window's screen rectangle; empty when it is unknown.
  virtual wxRect GetTableRect() const = 0;
};
