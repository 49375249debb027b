#pragma once
// The hand records a table keeps for its hand history viewer: the newest
// hands within a count and a byte budget, the oldest dropped first. Each
// record is stored once, as UTF-8, and shared by copies of the history, so a
// viewer's own copy costs a pointer per hand. Not thread-safe: the owner
// guards it (the menu item holds it under its lock).

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include <wx/string.h>

class HandHistory {
 public:
  // A long session's worth at any real record size (3 to 8 KB).
  static constexpr size_t kMaxHands = 5000;
  static constexpr size_t kMaxBytes = size_t{24} << 20;

  // `logName` names the history in the line logged when dropping starts;
  // empty logs nothing.
  explicit HandHistory(wxString logName = wxString(), size_t maxHands = kMaxHands, size_t maxBytes = kMaxBytes);

  // Adds the newest record, then drops the oldest until both budgets hold
  // (the newest record always stays).
  void push_back(const wxString& record);

  size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  // Oldest first.
  wxString operator[](size_t index) const { return wxString::FromUTF8(*records_[index]); }
  // The UTF-8 bytes kept in all.
  size_t Bytes() const { return bytes_; }

  void SetLogName(const wxString& logName) { logName_ = logName; }

 private:
  std::deque<std::shared_ptr<const std::string>> records_;
  size_t bytes_ = 0;
  size_t maxHands_;
  size_t maxBytes_;
  wxString logName_;
  bool dropping_ = false;
};
