#pragma once
// Exception: the program's one exception type, a message behind the
// standard exception interface.

#include <exception>
#include <string>

#include <wx/string.h>

class Exception : public std::exception {
 public:
  explicit Exception(const wxString& message);

  // The message in UTF-8; valid while the exception lives.
  const char* what() const noexcept override { return utf8_.c_str(); }
  const wxString& message() const { return message_; }

 private:
  wxString message_;
  std::string utf8_;
};
