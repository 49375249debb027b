#pragma once
// Putting outside text into HTML.

#include <wx/string.h>

// "<" and ">" as entities, so a name or chat line cannot open a tag; "&" too,
// unless it starts a character reference ("&eacute;", "&#233;", "&#xE9;"),
// so an entity the tracker already wrote still shows as its character.
wxString EscapeHtmlTags(const wxString& text);

// "&", "<", ">", '"' and "'" as entities: the text shows exactly as written.
wxString EscapeHtmlFully(const wxString& text);

// True for a card code that may name an image file: one to four ASCII letters
// and digits ("Ah", "Td", "10c", "back").
bool IsCardCode(const wxString& code);
