/*
 * Keeps the menu bar as two constant tables: the top-level titles, indexed by menu position, and
 * one flat array of entries in display order, grouped menu by menu. The three lookup functions
 * only read these arrays and hold no other state. Three macros build the repeated shapes
 * (separators, centred headings and web entries), and every entry leaves the fields it does not
 * set to the struct's default member values. Entries are found by id, so an id identifies one
 * command across the menu builder and the command handler.
 */
#include "ui/MenuTable.h"

#include "ui/UiIds.h"
#include "ui/WebLinks.h"

namespace {

using A = MenuAction;
using namespace ui;

// Indexed by the same position that cMenuEntry::menu holds, so an entry's menu field selects its
// title here.
constexpr const char* kTitles[kMenuCount] = {
    "File", "Staff", "BanG Commands", "Player", "Council", "News Websites", "Zone Websites", "Settings", "Help",
};

// Separators all get id 0 and no label, which is why FindMenuEntry refuses id 0 and never returns
// a separator.
#define SEP(menu) {menu, 0, nullptr, A::None}
// A heading has its own id and label but action None; the two nullptrs fill heading and line by
// position so isHeading can be set to true.
#define HEAD(menu, id, label) {menu, id, label, A::None, nullptr, nullptr, true}
// Only the menu and the id are given: the id alone selects the web table entry the OpenWeb command
// opens, as well as its label.
#define WEB(menu, id) {menu, id, nullptr, A::OpenWeb}

// Web entries take their label from the web table (label nullptr here).
constexpr cMenuEntry kEntries[] = {
    {kMenuFile, kMenuConnect, "Connect", A::Connect},
    {kMenuFile, kMenuDisconnect, "Disconnect", A::Disconnect},
    {kMenuFile, kMenuConnectDialog, "Connect to a Zone...", A::ConnectDialog},
    SEP(kMenuFile),
    {kMenuFile, kMenuExit, "Exit", A::Exit},

    HEAD(kMenuStaff, kMenuSysopHeading, "       SYSOP     "),
    SEP(kMenuStaff),
    {kMenuStaff, kMenuSendFile, "Send File", A::SendFile},
    {kMenuStaff, kMenuReceiveFile, "Recieve File", A::ReceiveFile},
    {kMenuStaff, kMenuServerLog, "Server Log", A::Send, nullptr, "*log"},
    {kMenuStaff, kMenuServerLag, "Server Lag", A::HeadingSend, "Server Lag Stats:", "*lag"},
    {kMenuStaff, kMenuGetSysopList, "Get Sysop List", A::Send, nullptr, "*getfile sysop.txt"},
    {kMenuStaff, kMenuGetSmodList, "Get Smod List", A::Send, nullptr, "*getfile smod.txt"},
    {kMenuStaff, kMenuPutSysopList, "Put Sysop List", A::Send, nullptr, "*putfile sysop.txt"},
    {kMenuStaff, kMenuPutSmodList, "Put Smod List", A::Send, nullptr, "*putfile smod.txt"},
    SEP(kMenuStaff),
    HEAD(kMenuStaff, kMenuSmodHeading, "       SMOD     "),
    SEP(kMenuStaff),
    {kMenuStaff, kMenuListMod, "List Mod", A::HeadingSend, "Staff that are currently logged in:", "*listmod"},
    {kMenuStaff, kMenuGetModList, "Get Mod List", A::Send, nullptr, "*getmodlist"},
    {kMenuStaff, kMenuPutModList, "Put Mod List", A::Send, nullptr, "*putmodlist"},
    SEP(kMenuStaff),
    HEAD(kMenuStaff, kMenuModHeading, "       MOD     "),

    {kMenuBanG, kMenuLocalBanG, "Local BanG", A::HeadingSend, "Last 10 Local BanG Bans:", "?listban"},
    {kMenuBanG, kMenuNetbanBanG, "Netban BanG", A::HeadingSend, "Last 10 Network BanG Bans:", "?listban -*"},
    {kMenuBanG, kMenuListOp, "List Op", A::HeadingSend, "BanG Operators:", "?listop"},

    {kMenuPlayer, kMenuMessages, "Messages", A::HeadingSend, "Your Messages:", "?messages"},
    {kMenuPlayer, kMenuChats, "Chats", A::HeadingSend, "Your Chat Channels:", "?chat"},
    {kMenuPlayer, kMenuUsage, "Usage", A::HeadingSend, "Time you have wasted on this game:", "?usage"},
    {kMenuPlayer, kMenuArenaList, "Arena List", A::HeadingSend, "Current Arena List:", "?arena"},

    {kMenuInfo, kMenuCouncil, "Player Council", A::CouncilBox},

    {kMenuNews, kMenuGetZoneNews, "Get Zone News", A::SendEcho, nullptr, "?getnews"},
    SEP(kMenuNews),
    WEB(kMenuNews, 40024),
    WEB(kMenuNews, 40027),
    WEB(kMenuNews, 40081),

    HEAD(kMenuZones, 40044, "       POPULAR     "),
    SEP(kMenuZones),
    WEB(kMenuZones, 40030), WEB(kMenuZones, 40041), WEB(kMenuZones, 40042),
    SEP(kMenuZones),
    HEAD(kMenuZones, 40045, "       CLASSIC     "),
    SEP(kMenuZones),
    WEB(kMenuZones, 40043),
    SEP(kMenuZones),
    HEAD(kMenuZones, 40046, "       TEAM PLAY     "),
    SEP(kMenuZones),
    WEB(kMenuZones, 40047), WEB(kMenuZones, 40048), WEB(kMenuZones, 40049),
    SEP(kMenuZones),
    HEAD(kMenuZones, 40054, "       LEAGUES     "),
    SEP(kMenuZones),
    WEB(kMenuZones, 40055), WEB(kMenuZones, 40063), WEB(kMenuZones, 40064), WEB(kMenuZones, 40065),
    SEP(kMenuZones),
    HEAD(kMenuZones, 40073, "       GAME TYPES     "),
    SEP(kMenuZones),
    WEB(kMenuZones, 40066), WEB(kMenuZones, 40067), WEB(kMenuZones, 40068),
    WEB(kMenuZones, 40069), WEB(kMenuZones, 40070), WEB(kMenuZones, 40071),
    SEP(kMenuZones),
    HEAD(kMenuZones, 40074, "       OTHER     "),
    SEP(kMenuZones),
    WEB(kMenuZones, 40072),

    {kMenuSettingsMenu, kMenuFont, "Font", A::Font},
    {kMenuSettingsMenu, kMenuColors, "Colors", A::Colors},
    {kMenuSettingsMenu, kMenuSettings, "Settings", A::Settings},
    SEP(kMenuSettingsMenu),
    {kMenuSettingsMenu, kMenuFind, "Find in Chat...", A::Find, nullptr, nullptr, false, "Ctrl+F"},
    {kMenuSettingsMenu, kMenuZoomIn, "Zoom In", A::ZoomIn, nullptr, nullptr, false, "Ctrl+="},
    {kMenuSettingsMenu, kMenuZoomOut, "Zoom Out", A::ZoomOut, nullptr, nullptr, false, "Ctrl+-"},
    {kMenuSettingsMenu, kMenuZoomReset, "Normal Size", A::ZoomReset, nullptr, nullptr, false, "Ctrl+0"},
    SEP(kMenuSettingsMenu),
    {kMenuSettingsMenu, kMenuHighlightColour, "Highlight Color...", A::HighlightColour},
    {kMenuSettingsMenu, kMenuNotifications, "Desktop Notifications", A::Notifications},

    {kMenuHelp, kMenuAboutMurmur, "About Murmur", A::AboutMurmur},
    {kMenuHelp, kMenuAboutBrisk, "About Brisk Edition", A::AboutBrisk},
    SEP(kMenuHelp),
    {kMenuHelp, kMenuBugList, "Murmur2 Bug List", A::OpenWeb},
    {kMenuHelp, kMenuReportBug, "Report Bug", A::OpenWeb},
    SEP(kMenuHelp),
    {kMenuHelp, kMenuDisplayHelp, "Display Help", A::ClientCommand, nullptr, "?help"},
    {kMenuHelp, kMenuServerCommands, "Server Commands", A::OpenWeb},
};

#undef SEP
#undef HEAD
#undef WEB

}  // namespace

// Any position outside 0..kMenuCount-1, negative ones included, yields "" instead of reading past
// the array, so callers can pass a position unchecked.
const char* MenuTitle(int position) {
    return position >= 0 && position < kMenuCount ? kTitles[position] : "";
}

// The count is taken from the array size at compile time, so it follows any entry added to or
// removed from kEntries; the pointer refers to static storage and stays valid for the whole
// program.
const cMenuEntry* MenuEntries(size_t& count) {
    count = sizeof kEntries / sizeof kEntries[0];
    return kEntries;
}

const cMenuEntry* FindMenuEntry(int id) {
    // Without this check the first separator would be returned for 0, since every separator
    // carries id 0.
    if (id == 0) return nullptr;
    // A linear scan that returns the first match, so if two entries shared an id only the earlier
    // one could ever be found.
    for (const cMenuEntry& entry : kEntries)
        if (entry.id == id) return &entry;
    return nullptr;
}
