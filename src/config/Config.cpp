/*
 * Keeps the settings as a little-endian record in memory, byte for byte as in the file, with typed
 * getters and setters that read and write fixed offsets. Load takes the record plus a trailing
 * CRC-32 and keeps it only if version and checksum match, falling back to defaults otherwise; Save
 * writes record and CRC in one atomic replace. Text, integer and colour setters bump revision_ so
 * readers can tell a change.
 */
#include "config/Config.h"

#include <zlib.h>

#include <cstring>

#include "platform/File.h"

namespace {

// Offsets and sizes of the record's fields in the file.
constexpr size_t kVersionAt = 0;
// Each text field is one byte longer than its maximum, for the NUL, and the next field starts
// where it ends: the name at 2 with 33 bytes ends before 35, where the password starts.
constexpr size_t kNameAt = 2, kNameSize = 33;
constexpr size_t kPasswordAt = 35;
constexpr size_t kStartArenaAt = 68, kStartArenaSize = 33;
constexpr size_t kChatsAt = 101, kChatsSize = 201;
constexpr size_t kAutoCommandsAt = 302, kAutoCommandsSize = 202;
constexpr size_t kZoneNameAt = 504, kZoneNameSize = 101;
constexpr size_t kZoneIPAt = 605, kZoneIPSize = 21;
// The port takes two bytes, font size and weight four each, the flags and italic one byte each.
constexpr size_t kZonePortAt = 626;
constexpr size_t kAutoConnectAt = 628;
constexpr size_t kStaffCommandsAt = 629;
constexpr size_t kTimeStampsAt = 630;
constexpr size_t kMgVerAt = 631;
constexpr size_t kFontFaceAt = 632, kFontFaceSize = 33;
constexpr size_t kFontSizeAt = 668;
constexpr size_t kFontWeightAt = 672;
constexpr size_t kFontItalicAt = 676;
constexpr size_t kColorsAt = 680;

// The password is stored XORed with this pad. Existing files depend on its
// exact value: changing it turns every stored password into noise.
constexpr char kConfigKey[] = "Qw7#pL2v!Zr9+xT4&mN6^bH1*cJ8%dK3";
// sizeof counts the string's terminating NUL, hence the +1 in the assertion.
constexpr size_t kKeySize = 32;
static_assert(sizeof kConfigKey == kKeySize + 1);

// The file holds the password.
constexpr mode_t kFileMode = 0600;

// One entry per colour slot, in ColorSlot order: the value SetDefaults writes and the slot's
// label.
struct ColorInfo {
    uint32_t defaultValue;
    const char* label;
};

constexpr ColorInfo kColors[kColorSlotCount] = {
    {0x0000FF00, "Arena Chat Color ->"},
    {0x00FFA0A0, "Public Macro Chat Color ->"},
    {0x00FFA0A0, "Public Chat Color ->"},
    {0x0000FFFF, "Team Chat Color ->"},
    {0x00FFA0A0, "Frequency Chat Color ->"},
    {0x0000FF00, "Private Chat Color ->"},
    {0x000000FF, "Warning Message Color ->"},
    {0x0000FF00, "Remote Chat Color ->"},
    {0x000000FF, "Server Message Color ->"},
    {0x000080FF, "Channel Chat Color ->"},
    {0x00FFFFFF, "Client Message Color ->"},
};

bool ValidSlot(int slot) { return slot >= 0 && slot < kColorSlotCount; }

// Covers the record only, not the stored checksum; crc32(0, Z_NULL, 0) is zlib's starting value.
uint32_t RecordCrc(const uint8_t* record) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    return static_cast<uint32_t>(::crc32(crc, record, static_cast<uInt>(cConfig::kRecordSize)));
}

}  // namespace

// path_ is a plain concatenation, so directory must end with a separator; Load's result is
// ignored, leaving defaults on failure.
cConfig::cConfig(const String& directory, const String& fileName) : path_(directory + fileName) {
    Load();
}

void cConfig::SetDefaults() {
    // The version is written so that a saved defaults record passes Load's version check.
    SetU16(kVersionAt, kVersion);
    // An empty password: the pad itself, then a zero byte.
    std::memcpy(&record_[kPasswordAt], kConfigKey, kKeySize);
    // The password field's 33rd byte is zeroed here; SetPassword never writes it.
    record_[kPasswordAt + kKeySize] = 0;
    SetMgVer(0);
    SetText(kFontFaceAt, kFontFaceMax, "Arial");
    SetFontSize(8);
    SetFontWeight(700);
    SetFontItalic(0);
    for (int slot = 0; slot < kColorSlotCount; ++slot) SetColor(slot, kColors[slot].defaultValue);
}

bool cConfig::Load() {
    cFile file(path_);
    // A missing file is no error: defaults and true.
    if (!file.Exists()) {
        SetDefaults();
        return true;
    }
    // A short file is rejected before reading, so the Read check below fails only on I/O.
    if (!file.Open() || file.Size() < static_cast<int64_t>(kRecordSize)) {
        SetDefaults();
        return false;
    }
    std::array<uint8_t, kRecordSize> buffer{};
    if (file.Read(buffer.data(), buffer.size()) != buffer.size()) {
        SetDefaults();
        return false;
    }
    // Missing checksum bytes read as 0, so a bare record loads only if its
    // CRC happens to be 0.
    uint32_t storedCrc = file.ReadU32();
    uint16_t version = static_cast<uint16_t>(buffer[0] | (buffer[1] << 8));
    // A foreign version or a bad CRC gives defaults, yet Load still returns true.
    if (version == kVersion && storedCrc == RecordCrc(buffer.data())) {
        record_ = buffer;
        // Copying the array bypasses the setters, so the revision is bumped here.
        ++revision_;
    } else {
        SetDefaults();
    }
    return true;
}

bool cConfig::Save() {
    // The image is the record followed by its CRC, least significant byte first; kFileSize is
    // kRecordSize plus 4.
    std::array<uint8_t, kFileSize> image{};
    std::memcpy(image.data(), record_.data(), kRecordSize);
    uint32_t crc = RecordCrc(record_.data());
    for (size_t i = 0; i < 4; ++i) image[kRecordSize + i] = static_cast<uint8_t>(crc >> (8 * i));
    return cFile::WriteAtomically(path_, image.data(), image.size(), kFileMode);
}

String cConfig::GetText(size_t offset, size_t fieldSize) const {
    // A record from disk need not be terminated inside the field.
    const char* text = reinterpret_cast<const char*>(&record_[offset]);
    // strnlen stops at the field's end, so an unterminated field gives its full size, e.g. 33
    // bytes for the name.
    return String(text, ::strnlen(text, fieldSize));
}

bool cConfig::SetText(size_t offset, size_t maxLength, const String& text) {
    // At most maxLength characters plus the NUL are copied, so the NUL stays inside the field;
    // bytes after it keep their old contents.
    if (text.Length() > maxLength) return false;
    std::memcpy(&record_[offset], text.c_str(), text.Length() + 1);
    ++revision_;
    return true;
}

uint16_t cConfig::GetU16(size_t offset) const {
    // Little-endian, as every integer in the record.
    return static_cast<uint16_t>(record_[offset] | (record_[offset + 1] << 8));
}

void cConfig::SetU16(size_t offset, uint16_t value) {
    record_[offset] = static_cast<uint8_t>(value);
    record_[offset + 1] = static_cast<uint8_t>(value >> 8);
    ++revision_;
}

uint32_t cConfig::GetU32(size_t offset) const {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(record_[offset + i]) << (8 * i);
    return value;
}

void cConfig::SetU32(size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) record_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    ++revision_;
}

String cConfig::Name() const { return GetText(kNameAt, kNameSize); }
bool cConfig::SetName(const String& text) { return SetText(kNameAt, kNameMax, text); }

String cConfig::Password() const {
    char plain[kKeySize];
    // Each stored byte is XORed back with the pad; the text ends at the first NUL or after 32
    // bytes.
    for (size_t i = 0; i < kKeySize; ++i) plain[i] = static_cast<char>(record_[kPasswordAt + i] ^ kConfigKey[i]);
    return String(plain, ::strnlen(plain, kKeySize));
}

bool cConfig::SetPassword(const String& text) {
    // A 32-character password fills the pad with no NUL; Password's strnlen still stops at 32.
    if (text.Length() > kPasswordMax) return false;
    // Padded with NULs to the pad's length; the byte after the pad stays.
    for (size_t i = 0; i < kKeySize; ++i) {
        uint8_t plain = i < text.Length() ? static_cast<uint8_t>(text[i]) : 0;
        record_[kPasswordAt + i] = static_cast<uint8_t>(plain ^ static_cast<uint8_t>(kConfigKey[i]));
    }
    return true;
}

String cConfig::StartArena() const { return GetText(kStartArenaAt, kStartArenaSize); }
bool cConfig::SetStartArena(const String& text) { return SetText(kStartArenaAt, kStartArenaMax, text); }
String cConfig::Chats() const { return GetText(kChatsAt, kChatsSize); }
bool cConfig::SetChats(const String& text) { return SetText(kChatsAt, kChatsMax, text); }
String cConfig::AutoCommands() const { return GetText(kAutoCommandsAt, kAutoCommandsSize); }
bool cConfig::SetAutoCommands(const String& text) { return SetText(kAutoCommandsAt, kAutoCommandsMax, text); }
String cConfig::ZoneName() const { return GetText(kZoneNameAt, kZoneNameSize); }
bool cConfig::SetZoneName(const String& text) { return SetText(kZoneNameAt, kZoneNameMax, text); }
String cConfig::ZoneIP() const { return GetText(kZoneIPAt, kZoneIPSize); }
bool cConfig::SetZoneIP(const String& text) { return SetText(kZoneIPAt, kZoneIPMax, text); }
String cConfig::FontFace() const { return GetText(kFontFaceAt, kFontFaceSize); }
bool cConfig::SetFontFace(const String& text) { return SetText(kFontFaceAt, kFontFaceMax, text); }

uint16_t cConfig::ZonePort() const { return GetU16(kZonePortAt); }
void cConfig::SetZonePort(uint16_t value) { SetU16(kZonePortAt, value); }
uint8_t cConfig::AutoConnect() const { return GetU8(kAutoConnectAt); }
void cConfig::SetAutoConnect(uint8_t value) { SetU8(kAutoConnectAt, value); }
uint8_t cConfig::StaffCommands() const { return GetU8(kStaffCommandsAt); }
void cConfig::SetStaffCommands(uint8_t value) { SetU8(kStaffCommandsAt, value); }
uint8_t cConfig::TimeStamps() const { return GetU8(kTimeStampsAt); }
void cConfig::SetTimeStamps(uint8_t value) { SetU8(kTimeStampsAt, value); }
uint8_t cConfig::MgVer() const { return GetU8(kMgVerAt); }
void cConfig::SetMgVer(uint8_t value) { SetU8(kMgVerAt, value); }
int32_t cConfig::FontSize() const { return static_cast<int32_t>(GetU32(kFontSizeAt)); }
void cConfig::SetFontSize(int32_t value) { SetU32(kFontSizeAt, static_cast<uint32_t>(value)); }
int32_t cConfig::FontWeight() const { return static_cast<int32_t>(GetU32(kFontWeightAt)); }
void cConfig::SetFontWeight(int32_t value) { SetU32(kFontWeightAt, static_cast<uint32_t>(value)); }
uint8_t cConfig::FontItalic() const { return GetU8(kFontItalicAt); }
void cConfig::SetFontItalic(uint8_t value) { SetU8(kFontItalicAt, value); }

uint32_t cConfig::Color(int slot) const {
    // An out-of-range slot reads ClientColor's value rather than bytes outside the colours.
    if (!ValidSlot(slot)) slot = ClientColor;
    return GetU32(kColorsAt + 4 * static_cast<size_t>(slot));
}

void cConfig::SetColor(int slot, uint32_t value) {
    if (ValidSlot(slot)) SetU32(kColorsAt + 4 * static_cast<size_t>(slot), value);
}

uint32_t cConfig::DefaultColor(int slot) {
    return kColors[ValidSlot(slot) ? slot : ClientColor].defaultValue;
}

const char* cConfig::ColorLabel(int slot) { return ValidSlot(slot) ? kColors[slot].label : ""; }

// The colours are the record's last field: offset 680 plus eleven 4-byte slots is exactly 724.
static_assert(kColorsAt + 4 * kColorSlotCount == cConfig::kRecordSize);
