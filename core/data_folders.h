#pragma once
// The per-user data folder of each host mode and the files of the current
// card theme.
//
//   host mode 0: <user data home>/Ardentview 4/
//   host mode 1: <user data home>/Orrindale Software/Brightledger/3.0/Hud/
//
// where the user data home is $XDG_DATA_HOME or ~/.local/share. The folder is
// looked up on first use and kept once it exists; while it does not exist the
// result is empty and the next call looks again (with the host mode of that
// moment), so a folder that the tracker creates later is found.

#include <functional>
#include <mutex>

#include <wx/string.h>

// The folder of a host mode under a user data home, ending with "/".
wxString UserDataFolderUnder(const wxString& dataHome, bool secondHost);

// The per-user folders of one process; GetUserDataDirectory and
// GetUserDataSubdirectory use the process's own. Safe on any thread.
class UserDataFolders {
 public:
  UserDataFolders(std::function<wxString()> dataHome, std::function<bool()> secondHost);

  // The per-user data folder ending with "/", or empty while it does not exist.
  wxString Directory();
  // Directory() + "Data" (no separator at the end); empty while Directory() is.
  wxString Subdirectory();

 private:
  std::function<wxString()> dataHome_;
  std::function<bool()> secondHost_;
  std::mutex lock_;
  wxString directory_;
};

wxString GetUserDataDirectory();
wxString GetUserDataSubdirectory();

// The path of file in the theme named deck:
//   the theme folder is <user folder>/Themes/<deck> when it exists, else
//   <data directory>/Themes/<deck> when that exists, else
//   <data directory>/Themes/Default (also for an empty deck, or a deck name
//   that is not a single folder name);
//   when folder/file is neither a file nor a folder, or resolves (links
//   followed) outside the data directory and the user folder, the path in
//   the Default theme is returned (whether or not it exists).
wxString ThemeFilePath(const wxString& file, const wxString& dataDirectory, const wxString& deck,
                       const wxString& userDirectory);

// ThemeFilePath with the options "DataDirectory" and "ThemeDeck" and the
// process's per-user data folder.
wxString GetThemeFilePath(const wxString& file);
