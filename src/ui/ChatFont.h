#pragma once
// The one font of the chat view, the input box and the player list, as the
// configuration keeps it.
#include <QFont>

class cConfig;

// Face (at most 30 characters of it), size in points, weight, italic.
QFont FontFromConfig(const cConfig& config);
// Stores a chosen font in the configuration (the caller saves).
void StoreFont(cConfig& config, const QFont& font);
