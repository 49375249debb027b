#include "display/items/hand_history.h"

#include <utility>

#include "core/log.h"

HandHistory::HandHistory(wxString logName, size_t maxHands, size_t maxBytes)
    : maxHands_(maxHands), maxBytes_(maxBytes), logName_(std::move(logName)) {}

void HandHistory::push_back(const wxString& record) {
  auto utf8 = std::make_shared<const std::string>(record.utf8_string());
  bytes_ += utf8->size();
  records_.push_back(std::move(utf8));
  while (records_.size() > 1 && (records_.size() > maxHands_ || bytes_ > maxBytes_)) {
    bytes_ -= records_.front()->size();
    records_.pop_front();
    if (dropping_) continue;
    dropping_ = true;
    if (!logName_.empty())
      Log("HandHistory",
          wxString::Format("%s: keeping the newest %zu hands (%zu KB); older hands are dropped from now on", logName_,
                           records_.size(), bytes_ / 1024));
  }
}
