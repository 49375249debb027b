#pragma once
// Hands the tracker's item commands (code 5) and string-list commands (codes 7
// and 8) from the receive thread's dispatcher to the item table and the string
// lists. Called once at start-up, before the tracker link opens its channels.

void RegisterItemCommandHandlers();
