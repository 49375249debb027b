#pragma once
// Picking values out of the tracker's texts. Indices are character indices
// of wxString; every comparison is exact and case-sensitive.

#include <wx/string.h>

#include "core/shared_array.h"

// Index of the first `pattern` at or after `start` (negative counts as 0);
// -1 when none. An empty pattern is found at `start` when that is not past
// the end.
int FindFrom(const wxString& text, const wxString& pattern, int start);

// Index of the last `pattern`; -1 when the text or pattern is empty or it
// does not occur.
int FindLast(const wxString& text, const wxString& pattern);

// Every occurrence replaced, scanning left to right; replaced text is never
// scanned again. An empty pattern returns the text unchanged.
wxString ReplaceAll(const wxString& text, const wxString& pattern, const wxString& replacement);

// The text after the first `start_marker` up to the next `end_marker`. An
// empty start marker means from the beginning, an empty end marker to the
// end; a marker that is not found gives the empty string.
wxString TextBetween(const wxString& text, const wxString& start_marker, const wxString& end_marker);

// As TextBetween, but after the last `start_marker`.
wxString TextAfterLast(const wxString& text, const wxString& start_marker, const wxString& end_marker);

// Every piece between the markers, left to right, stopping at the first
// empty piece; with `with_markers` each piece keeps its markers. Nothing
// found gives an empty array.
SharedArray<wxString> ExtractBetween(const wxString& text, const wxString& start_marker, const wxString& end_marker,
                                     bool with_markers);

// The text split at every delimiter character; no empty tokens.
SharedArray<wxString> SplitTokens(const wxString& text, const wxString& delimiters);

// "&" doubled, so that a label shows it literally.
wxString EscapeAmpersands(const wxString& text);
