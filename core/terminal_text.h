#pragma once
// Text from outside (a command-line argument) made safe to print on a
// terminal: control characters and characters that do not print become
// visible escapes, so no escape sequence reaches the terminal and nothing
// printed hides or reorders what follows. Any thread.

#include <string>
#include <string_view>

// "\n", "\r", "\t" and "\\" for those characters; "\xHH" for the other C0
// controls and DEL; "\uHHHH" for the C1 controls and the invisible
// formatting characters (bidirectional marks and overrides, zero-width
// characters, the byte-order mark). Printable UTF-8 stays as it is. Bytes
// that are not UTF-8 are all shown as "\xHH", but for printable ASCII.
std::string EscapeForTerminal(std::string_view bytes);
