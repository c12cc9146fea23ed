#pragma once
// What each item of the player list's context menu sends. Qt-free.
#include <vector>

#include "platform/String.h"

struct cPlayerCommandLine {
    String line;
    String selectedName;  // the private target; empty for "?ban"
};

// The chat lines a staff item sends for the player; empty for the items
// that do something else (copy, ignores) or nothing.
std::vector<cPlayerCommandLine> PlayerCommandLines(int id, const String& name);

// The label of a staff item, "" for an unknown id.
const char* PlayerCommandLabel(int id);

// The staff submenu in order; 0 is a separator, -1 the "Set Ship:" label.
const std::vector<int>& StaffMenuLayout();
