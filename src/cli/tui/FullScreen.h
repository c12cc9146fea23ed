#pragma once
// murmur-cli full screen: sets up the terminal, the core and the panes and
// runs until the user quits; the terminal is given back on the way out.
#include <string>

#include "platform/String.h"

class cConfig;

// Connects at once. false (with error set, the terminal untouched) when
// this terminal cannot be driven; true once the session has ended.
bool RunFullScreen(cConfig& config, const String& directory, std::string& error);
