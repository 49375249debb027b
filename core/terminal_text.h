#pragma once
// Text from outside (a command-line argument, the tracker's strings) made
// safe to print on a terminal or to write into the log file, which people
// follow on one: control characters and characters that do not print become
// visible escapes, so no escape sequence reaches the terminal, no text ends
// a line or starts one of its own, and nothing printed hides or reorders
// what follows. Any thread.
//
// The escapes: "\n", "\r", "\t" and "\\" for those characters; "\xHH" for
// the other C0 controls and DEL; "\uHHHH" (or "\UHHHHHHHH" beyond U+FFFF)
// for the C1 controls and the invisible formatting characters: the soft
// hyphen, bidirectional marks, overrides and isolates, zero-width and other
// default-ignorable characters (joiners, fillers, variation selectors, the
// byte-order mark), the line and paragraph separators, the interlinear
// annotation characters and the tag characters. Every other character stays
// as it is.

#include <string>
#include <string_view>

#include <wx/string.h>

// For standard error. Bytes that are not UTF-8 (a stray byte, an overlong
// form, an encoded surrogate, a cut sequence) are shown one by one as "\xHH".
std::string EscapeForTerminal(std::string_view bytes);

// For a line of the log file, in UTF-8: the same escapes, but a tab is kept
// (it neither ends a line nor moves the cursor off it, and the crash log
// copied into the log lays out its columns with tabs). A lone surrogate in
// the text is shown as "\uHHHH".
std::string EscapeForLogLine(const wxString& text);
