#pragma once
// The menu bar as data: the nine menus with every item in order, and what
// each command does. The Qt menu bar is built from this table and the
// command handler looks commands up in it. Qt-free.
#include <cstddef>

enum class MenuAction {
    None,            // a separator or a heading
    Connect,
    Disconnect,
    Exit,
    SendFile,
    ReceiveFile,
    Send,            // send `line`, no echo
    HeadingSend,     // show `heading` as a client line, then send `line`
    SendEcho,        // send `line` with echo
    ClientCommand,   // run `line` as a client command
    OpenWeb,         // the address of the web table
    CouncilBox,
    Font,
    Colors,
    Settings,
    AboutMurmur,
    AboutBrisk,
    ConnectDialog,   // "Connect to a zone"
    Find,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    HighlightColour,
    Notifications,   // a check item
};

struct cMenuEntry {
    int menu;           // top-level position 0..8
    int id;             // 0 for a separator
    const char* label;  // nullptr for a separator
    MenuAction action;
    const char* heading = nullptr;
    const char* line = nullptr;
    bool isHeading = false;  // a centred title between separators
    const char* keys = nullptr;  // its shortcut, shown beside it ("Ctrl+F")
};

// The titles of the nine top-level menus.
const char* MenuTitle(int position);
// All entries, menu by menu, each menu in its order.
const cMenuEntry* MenuEntries(size_t& count);
// nullptr for an id that is no menu command.
const cMenuEntry* FindMenuEntry(int id);
