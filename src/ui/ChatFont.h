#pragma once
// The one font of the chat view, the input box and the player list, as the
// configuration keeps it.
#include <QFont>

class cConfig;

// Exactly as configured: face (at most 30 characters of it), size in points,
// weight, italic. The font dialog starts from it.
QFont ConfiguredFont(const cConfig& config);
// The font drawn with: the configured one when its face is installed, else
// the desktop's own default font at its normal size, which is sure to read
// well (a missing face would otherwise fall back to whatever the font
// matcher finds for the configured size and weight).
QFont FontFromConfig(const cConfig& config);
// Stores a chosen font in the configuration (the caller saves).
void StoreFont(cConfig& config, const QFont& font);
// Face, size, weight and slant alike: what the font dialog can change.
bool SameFont(const QFont& a, const QFont& b);
