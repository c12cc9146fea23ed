#pragma once
// Every persistent setting of the client: one fixed 724-byte record, kept in
// memory in its file layout and written to disk followed by its CRC-32.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/ProgramDir.h"
#include "platform/String.h"

// Text colour of a chat line by its kind; kinds above 9 use ClientColor.
enum ColorSlot {
    ArenaColor = 0,
    PublicMacroColor,
    PublicColor,
    TeamColor,
    FreqColor,
    PrivateColor,
    WarningColor,
    RemoteColor,
    ServerColor,
    ChannelColor,
    ClientColor,
    kColorSlotCount
};

class cConfig {
public:
    static constexpr size_t kRecordSize = 724, kFileSize = 728;
    static constexpr size_t kNameMax = 32, kPasswordMax = 32, kStartArenaMax = 32, kChatsMax = 200,
                            kAutoCommandsMax = 200, kZoneNameMax = 100, kZoneIPMax = 20, kFontFaceMax = 32;
    static constexpr uint16_t kVersion = 272;

    // directory ends with '/'; the file is directory + fileName. Loads at once.
    explicit cConfig(const String& directory, const String& fileName = kConfigFileName);

    // A missing file gives defaults and true; an unreadable or short file
    // gives defaults and false; a foreign or damaged one gives defaults.
    bool Load();
    // Moves on with every change of the record (a setter, a load), so a
    // reader can tell cheaply whether to read it again.
    uint32_t Revision() const { return revision_; }
    // Replaces the file whole; a failed save leaves the old file as it was.
    bool Save();
    // Writes the default values over their fields only; the other fields keep
    // what they hold.
    void SetDefaults();

    const String& Path() const { return path_; }

    // Text setters refuse a text longer than the field's maximum and then
    // leave the field unchanged. Nothing reaches the disk before Save.
    String Name() const;
    bool SetName(const String& text);
    String Password() const;
    bool SetPassword(const String& text);
    String StartArena() const;
    bool SetStartArena(const String& text);
    String Chats() const;
    bool SetChats(const String& text);
    String AutoCommands() const;
    bool SetAutoCommands(const String& text);
    String ZoneName() const;
    bool SetZoneName(const String& text);
    String ZoneIP() const;
    bool SetZoneIP(const String& text);
    uint16_t ZonePort() const;
    void SetZonePort(uint16_t value);
    uint8_t AutoConnect() const;
    void SetAutoConnect(uint8_t value);
    uint8_t StaffCommands() const;
    void SetStaffCommands(uint8_t value);
    uint8_t TimeStamps() const;
    void SetTimeStamps(uint8_t value);
    uint8_t MgVer() const;
    void SetMgVer(uint8_t value);
    String FontFace() const;
    bool SetFontFace(const String& text);
    int32_t FontSize() const;
    void SetFontSize(int32_t value);
    int32_t FontWeight() const;
    void SetFontWeight(int32_t value);
    uint8_t FontItalic() const;
    void SetFontItalic(uint8_t value);

    // slot 0..10; out of range, Color gives ClientColor's value and SetColor
    // does nothing.
    uint32_t Color(int slot) const;
    void SetColor(int slot, uint32_t value);
    static uint32_t DefaultColor(int slot);
    // The label the colours dialog shows beside the slot; "" out of range.
    static const char* ColorLabel(int slot);

    // The record bytes exactly as they go to the file.
    const uint8_t* Record() const { return record_.data(); }

private:
    String GetText(size_t offset, size_t fieldSize) const;
    bool SetText(size_t offset, size_t maxLength, const String& text);
    uint8_t GetU8(size_t offset) const { return record_[offset]; }
    void SetU8(size_t offset, uint8_t value) {
        record_[offset] = value;
        ++revision_;
    }
    uint16_t GetU16(size_t offset) const;
    void SetU16(size_t offset, uint16_t value);
    uint32_t GetU32(size_t offset) const;
    void SetU32(size_t offset, uint32_t value);

    String path_;
    std::array<uint8_t, kRecordSize> record_{};
    uint32_t revision_ = 0;
};
