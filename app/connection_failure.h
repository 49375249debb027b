#pragma once
// What a person sees when the HUD cannot open the tracker's channels. No log
// file exists before the tracker names one, so this one line on standard
// error is all anybody reads; the details go to the log.

#include <string>

#include "platform/ipc_result.h"

// One line (with its newline) saying why, from the reason the client's open
// failed (HudIpcClient::OpenError): no tracker is running (naming the channel
// object that is missing) and that the tracker starts the HUD; or which
// object of the tracker's was refused, and why, in the words of the log.
std::string ConnectionFailureLine(const std::string& program, const platform::IpcError& openError);
