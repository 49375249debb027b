#pragma once
// Start-up: covers open popup windows for clicked items and for the
// tracker's image popups, and show tooltip windows.

void InstallCoverChildWindows();
