/*
 * Finds the per-user data folder and the files of the current theme. One process-wide
 * UserDataFolders, created on first use, asks the platform for the data home and the host mode
 * whenever its cached folder is still empty, and keeps the folder once it exists on disk.
 * ThemeFilePath tries the user theme, then the shared theme, then Default, and falls back to
 * Default when the chosen entry is missing or resolves outside the data folders.
 */
#include "core/data_folders.h"

#include <wx/filefn.h>

#include "core/image_path.h"
#include "core/tracker_options.h"
#include "platform/user_folders.h"

namespace {

// a + "/" + b without doubling a separator that a already ends with.
wxString Join(const wxString& a, const wxString& b) { return a.EndsWith("/") ? a + b : a + "/" + b; }

bool IsSingleFolderName(const wxString& name) {
  // This rejects names that could leave Themes, e.g. "..", "a/b" or "a\b", so a deck names one
  // folder directly below it.
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == wxString::npos;
}

UserDataFolders& ProcessFolders() {
  static UserDataFolders folders([] { return wxString::FromUTF8(platform::UserDataHome()); },
                                 [] { return IsSecondHost(); });
  return folders;
}

}  // namespace

wxString UserDataFolderUnder(const wxString& dataHome, bool secondHost) {
  if (dataHome.empty()) return {};
  return Join(dataHome, secondHost ? "Orrindale Software/Brightledger/3.0/Hud/" : "Ardentview 4/");
}

UserDataFolders::UserDataFolders(std::function<wxString()> dataHome, std::function<bool()> secondHost)
    : dataHome_(std::move(dataHome)), secondHost_(std::move(secondHost)) {}

wxString UserDataFolders::Directory() {
  std::lock_guard<std::mutex> hold(lock_);
  // An empty cache means look again, with the host mode of this call; once set, directory_ is not
  // recomputed.
  if (directory_.empty()) {
    wxString folder = UserDataFolderUnder(dataHome_(), secondHost_());
    // A folder that does not exist yet is not cached, so one the tracker creates later is found.
    if (!folder.empty() && wxDirExists(folder)) directory_ = folder;
  }
  return directory_;
}

wxString UserDataFolders::Subdirectory() {
  wxString directory = Directory();
  // No separator is added because Directory() already ends with "/", e.g. "/d/" gives "/d/Data".
  return directory.empty() ? wxString() : directory + "Data";
}

wxString GetUserDataDirectory() { return ProcessFolders().Directory(); }

wxString GetUserDataSubdirectory() { return ProcessFolders().Subdirectory(); }

wxString ThemeFilePath(const wxString& file, const wxString& dataDirectory, const wxString& deck,
                       const wxString& userDirectory) {
  const wxString defaultFolder = dataDirectory + "/Themes/Default";
  wxString folder = defaultFolder;
  if (IsSingleFolderName(deck)) {
    // A missing per-user folder is skipped rather than read as the root.
    const wxString userTheme = userDirectory.empty() ? wxString() : Join(userDirectory, "Themes/" + deck);
    const wxString sharedTheme = dataDirectory + "/Themes/" + deck;
    if (!userTheme.empty() && wxDirExists(userTheme)) {
      folder = userTheme;
    } else if (wxDirExists(sharedTheme)) {
      folder = sharedTheme;
    }
  }
  const wxString path = folder + "/" + file;
  // A theme, or a file in it, that is a link out of the data folders is
  // passed over like a missing one.
  if ((wxFileExists(path) || wxDirExists(path)) && ResolvesInsideFolders(path, {dataDirectory, userDirectory}))
    return path;
  return defaultFolder + "/" + file;
}

wxString GetThemeFilePath(const wxString& file) {
  return ThemeFilePath(file, GetDataDirectory(), GetThemeDeck(), GetUserDataDirectory());
}
