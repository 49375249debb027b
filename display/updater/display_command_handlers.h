// Start-up: the tracker's table-display commands reach their handlers
// (code 4 window updaters, 5 items, 7 and 8 string lists).
#pragma once

void RegisterDisplayCommandHandlers();
