#include "core/av_logger.h"

#include "core/log.h"

avLogger::avLogger() : previous_(wxLog::SetActiveTarget(this)) {}

avLogger::~avLogger() {
  if (wxLog::GetActiveTarget() == this) wxLog::SetActiveTarget(previous_);
}

void avLogger::DoLogText(const wxString& text) {
  // The image library's complaint about common PNG colour profiles is noise.
  if (text.Contains("known incorrect sRGB profile")) return;
  Log("wxWidgets", text);
  // A full disk: the system error text names ENOSPC (28 here; 112 is the
  // same error's number on the tracker's home platform).
  if (text.Contains("(error 28:") || text.Contains("(error 112:"))
    ShowMessage(
        "Your disk drive is currently out of disk space.\n\nPlease free up some space and "
        "restart Ardentview.\n\nArdentview will now exit.",
        "Out of Disk Space");
}
