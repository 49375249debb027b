/*
 * Keeps the message and a UTF-8 copy of it for what() to return.
 */
#include "core/exception.h"

Exception::Exception(const wxString& message) : message_(message), utf8_(message.utf8_str().data()) {}
