#pragma once
// Numbers the desktop client's behaviour hangs on: menu commands, the
// keyboard commands, dialog and control ids. Widgets carry the control ids
// as object names (QString::number(id)) so tests and tools can find them.
#include <cstdint>

namespace ui {

// The window and its title, which is also the first word of the first line.
inline constexpr const char* kWindowTitle = "Murmur2 Brisk Edition";
inline constexpr const char* kFirstLine = "Murmur2 Brisk Edition is Starting....";
inline constexpr int kNetworkTimerId = 32770;    // the 10 ms tick
inline constexpr int kSocketMessage = 32769;     // socket readiness
inline constexpr int kMenuResource = 103;
inline constexpr int kAcceleratorTable = 107;

// Layout of the client area (pixels).
inline constexpr int kPlayerListWidth = 200;
inline constexpr int kBottomHeight = 45;   // input box + status bar
inline constexpr int kInputHeight = 25;
inline constexpr int kStatusHeight = 20;
inline constexpr int kProgressWidth = 100, kProgressHeight = 16;
inline constexpr int kProgressRightGap = 115, kProgressTop = 3;
inline constexpr int kPlayerColumnWidth = 178;

// Chat view and input box limits.
inline constexpr int kChatTrimLength = 50000;
inline constexpr int kInputMaxLength = 300;
inline constexpr int kHistorySize = 20;
inline constexpr int kPartnerListSize = 20;
inline constexpr int kHangingIndentTwips = 500;

// Keyboard commands (accelerator table 107).
enum KeyCommand : int {
    kCmdSendLine = 40003,
    kCmdPlayerPrevious = 40007,
    kCmdPlayerNext = 40008,
    kCmdHistoryUp = 40009,
    kCmdHistoryDown = 40010,
};

// Menu commands (menu 103).
enum MenuId : int {
    kMenuConnect = 40013,
    kMenuDisconnect = 40012,
    kMenuExit = 40002,
    kMenuSysopHeading = 40060,
    kMenuSendFile = 40020,
    kMenuReceiveFile = 40021,
    kMenuServerLog = 40019,
    kMenuServerLag = 40022,
    kMenuGetSysopList = 40056,
    kMenuGetSmodList = 40057,
    kMenuPutSysopList = 40075,
    kMenuPutSmodList = 40076,
    kMenuSmodHeading = 40061,
    kMenuListMod = 40038,
    kMenuGetModList = 40058,
    kMenuPutModList = 40059,
    kMenuModHeading = 40062,
    kMenuLocalBanG = 40023,
    kMenuNetbanBanG = 40032,
    kMenuListOp = 40036,
    kMenuMessages = 40034,
    kMenuChats = 40037,
    kMenuUsage = 40040,
    kMenuArenaList = 40033,
    kMenuCouncil = 40026,
    kMenuGetZoneNews = 40025,
    kMenuFont = 40015,
    kMenuColors = 40017,
    kMenuSettings = 40016,
    kMenuAboutMurmur = 40014,
    kMenuAboutBrisk = 40050,
    kMenuBugList = 40078,
    kMenuReportBug = 40079,
    kMenuDisplayHelp = 40080,
    kMenuServerCommands = 40077,
    // The desktop client's own additions.
    kMenuConnectDialog = 41001,
    kMenuFind = 41002,
    kMenuZoomIn = 41003,
    kMenuZoomOut = 41004,
    kMenuZoomReset = 41005,
    kMenuHighlightColour = 41006,
    kMenuNotifications = 41007,
};

// Top-level menus by position.
enum MenuPosition : int {
    kMenuFile = 0, kMenuStaff = 1, kMenuBanG = 2, kMenuPlayer = 3, kMenuInfo = 4,
    kMenuNews = 5, kMenuZones = 6, kMenuSettingsMenu = 7, kMenuHelp = 8, kMenuCount = 9,
};

// Dialogs.
enum DialogId : int {
    kDlgConfig = 108,
    kDlgColors = 113,
    kDlgZoneList = 114,
    kDlgAbout = 115,
    kDlgUserInfo = 117,
    kDlgCouncil = 40031,
    kDlgAboutBrisk = 40052,
};

// Configuration dialog (108) controls.
enum ConfigControl : int {
    kCfgName = 1001, kCfgPassword = 1002, kCfgZoneName = 1003, kCfgZoneIP = 1004, kCfgZonePort = 1005,
    kCfgStartArena = 1006, kCfgChats = 1007, kCfgAutos = 1008,
    kCfgArenaHelp = 1009, kCfgChatsHelp = 1010, kCfgAutosHelp = 1011,
    kCfgAutoConnect = 1012, kCfgStaffCommands = 1013, kCfgAutoConnectHelp = 1014, kCfgStaffHelp = 1015,
    kCfgZoneList = 1016, kCfgTimeStamps = 1017, kCfgTimeStampsHelp = 1018,
    kCfgShowPassword = 1019,  // the "Show" box beside the masked password
    kDlgOk = 1, kDlgCancel = 2,
};
inline constexpr int kCfgPortMaxChars = 5;

// Chat colours dialog (113).
inline constexpr int kColorSwatchFirst = 1018;  // slot i is 1018 + i
inline constexpr int kColorDefaults = 1030;

// About boxes: version field and text field.
inline constexpr const char* kVersionLine = "Brisk Edition 1.0";
inline constexpr int kAboutVersion = 1038, kAboutText = 1039;
inline constexpr int kCouncilVersion = 40028, kCouncilText = 40029;
inline constexpr int kBriskVersion = 40053, kBriskText = 40051;

// User information dialog (117).
enum UserInfoControl : int {
    kUiEmail = 1040, kUiRealName = 1041, kUiCity = 1042, kUiState = 1043, kUiAge = 1044,
    kUiMale = 1045, kUiFemale = 1046, kUiHome = 1047, kUiWork = 1048, kUiSchool = 1049,
};

// Player list context menu.
enum PlayerMenuId : int {
    kPlCopy = 5, kPlIgnore = 10, kPlPermIgnore = 20,
    kPlInfo = 100, kPlKick = 200, kPlBan = 300, kPlTInfo = 400, kPlLag = 401,
    kPlSpecLock = 500, kPlSpecNoLock = 600, kPlShip1 = 700, kPlShip8 = 770, kPlSilence = 800,
};

// Player list colours (0x00BBGGRR).
inline constexpr uint32_t kListDefaultTextColour = 0x00FF9632;

}  // namespace ui
