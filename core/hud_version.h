#pragma once
// The program's version and the names it reports itself by.

#define HUD_VERSION "4.14.25"

// Host mode 0's name and version, as the log banner and crash reports show it.
#define HUD_PRODUCT_BANNER "ArdentviewHud v" HUD_VERSION
// Host mode 1's banner prefix; the tracker's version text follows it.
#define HUD_SECOND_HOST_BANNER_PREFIX "BL3 Hud Process v"
// The build date and time, as "Jun 27 2017 14:57:17".
#define HUD_BUILD_STAMP __DATE__ " " __TIME__
