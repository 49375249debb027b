#pragma once
// avLogger: routes the GUI library's own log messages into the program's
// log under the category "wxWidgets". While it lives it is the library's
// active log target; destroying it restores the previous target.

#include <wx/log.h>

class avLogger : public wxLog {
 public:
  avLogger();
  ~avLogger() override;

 protected:
  void DoLogText(const wxString& text) override;

 private:
  wxLog* previous_;
};
