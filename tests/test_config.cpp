// The configuration record, its file, and the small file wrapper under it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/FileSizeCap.h"
#include "support/TempDir.h"
#include "config/Config.h"
#include "platform/File.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The scrambling pad, as fixed by the file format.
const std::string kPad = "Qw7#pL2v!Zr9+xT4&mN6^bH1*cJ8%dK3";

// zlib's CRC-32, seeded with the value crc32(0, Z_NULL, 0) returns; this is the sum the file
// stores after the record.
uint32_t Crc(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

// Writes value little-endian into four existing bytes: 0x11223344 becomes 44 33 22 11. The caller
// must have sized bytes to at + 4.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

Bytes RecordOf(const cConfig& config) {
    // Copies exactly kRecordSize bytes starting at Record(), so records can be compared with ==.
    return Bytes(config.Record(), config.Record() + cConfig::kRecordSize);
}

// The record a first run starts with.
Bytes DefaultRecord() {
    // The temporary directory is empty, so the constructor finds no file and the record keeps its
    // first-run contents.
    cTempDir dir;
    return RecordOf(cConfig(dir.Dir()));
}

// A configuration with every field away from its default.
void FillAllFields(cConfig& config) {
    // A failing ASSERT inside this void helper ends only the helper; the calling test goes on to
    // its next statement.
    ASSERT_TRUE(config.SetName("Some Player"));
    ASSERT_TRUE(config.SetPassword("hunter2"));
    ASSERT_TRUE(config.SetStartArena("duel"));
    ASSERT_TRUE(config.SetChats("one,two,three"));
    ASSERT_TRUE(config.SetAutoCommands("?log chat <date>/?away"));
    ASSERT_TRUE(config.SetZoneName("A Zone"));
    ASSERT_TRUE(config.SetZoneIP("127.0.0.1"));
    config.SetZonePort(5000);
    config.SetAutoConnect(1);
    config.SetStaffCommands(1);
    config.SetTimeStamps(1);
    config.SetMgVer(1);
    ASSERT_TRUE(config.SetFontFace("Courier New"));
    config.SetFontSize(11);
    config.SetFontWeight(400);
    config.SetFontItalic(1);
    // Each slot gets its own value, 0x00102030 plus the slot number, so the offset test can tell
    // the slots apart.
    for (int slot = 0; slot < kColorSlotCount; ++slot) config.SetColor(slot, 0x00102030u + static_cast<uint32_t>(slot));
}

// A file holding this record followed by its correct checksum.
Bytes FileImage(Bytes record) {
    // resize adds four zero bytes after the record; the CRC of the record alone is then written
    // into them, low byte first.
    record.resize(cConfig::kFileSize);
    PutU32(record, cConfig::kRecordSize, Crc(record.data(), cConfig::kRecordSize));
    return record;
}

// CRC-32 table, to forge a record whose checksum is a chosen value.
std::array<uint32_t, 256> CrcTable() {
    // The reflected CRC-32 table for polynomial 0xEDB88320, the same one zlib uses, so forged
    // records check out under Crc above.
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Rewrites the last four bytes of record so that its CRC-32 becomes target.
void ForceCrc(Bytes& record, uint32_t target) {
    // The CRC is taken over the whole record, its last four bytes included, and those four bytes
    // are overwritten so that the total comes out as target. The record must be at least four
    // bytes long.
    const auto table = CrcTable();
    const size_t at = record.size() - 4;
    // Walk back from the wanted register: each table entry has its own top byte.
    uint8_t index[4];
    // The final CRC is the complement of the register, so the backward walk starts from ~target.
    uint32_t reg = ~target;
    for (int j = 3; j >= 0; --j) {
        for (uint32_t k = 0; k < 256; ++k) {
            if ((table[k] >> 24) == (reg >> 24)) {
                index[j] = static_cast<uint8_t>(k);
                // XOR with the matching entry cancels it. Shifting left by 8 lines up the earlier
                // register's remaining bits, so the next round can match that register's top byte.
                reg = (reg ^ table[k]) << 8;
                break;
            }
        }
    }
    // Forward pass: this is the register after the untouched prefix, complemented back from the
    // CRC value.
    reg = ~Crc(record.data(), at);
    for (size_t j = 0; j < 4; ++j) {
        // One CRC step looks up table[(reg ^ byte) & 0xFF]. Choosing byte = reg ^ index[j] makes
        // that lookup land on index[j], so the register follows the path worked out backward and
        // ends at ~target.
        record[at + j] = static_cast<uint8_t>((reg ^ index[j]) & 0xFF);
        reg = (reg >> 8) ^ table[index[j]];
    }
}

// ---------------------------------------------------------------- cConfig

TEST(ConfigDefaults, FirstRunWithoutAFile) {
    cTempDir dir;
    cConfig config(dir.Dir());
    EXPECT_EQ(config.Path(), dir.Dir() + "Murmur2BE.cfg");
    // With no file, Load still returns true and creates nothing.
    EXPECT_TRUE(config.Load());
    EXPECT_FALSE(fs::exists(dir.File("Murmur2BE.cfg")));

    EXPECT_EQ(config.Name(), "");
    EXPECT_EQ(config.Password(), "");
    EXPECT_EQ(config.StartArena(), "");
    EXPECT_EQ(config.Chats(), "");
    EXPECT_EQ(config.AutoCommands(), "");
    EXPECT_EQ(config.ZoneName(), "");
    EXPECT_EQ(config.ZoneIP(), "");
    EXPECT_EQ(config.ZonePort(), 0);
    EXPECT_EQ(config.AutoConnect(), 0);
    EXPECT_EQ(config.StaffCommands(), 0);
    EXPECT_EQ(config.TimeStamps(), 0);
    EXPECT_EQ(config.MgVer(), 0);
    EXPECT_EQ(config.FontFace(), "Arial");
    EXPECT_EQ(config.FontSize(), 8);
    EXPECT_EQ(config.FontWeight(), 700);
    EXPECT_EQ(config.FontItalic(), 0);

    // The record opens with version 272, little-endian. An empty password leaves every scrambled
    // byte equal to the pad (0 XOR pad), and byte 67 is its zero terminator.
    const uint8_t* record = config.Record();
    EXPECT_EQ(record[0] | (record[1] << 8), 272);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 35), 32), kPad);
    EXPECT_EQ(record[67], 0);
}

// The live record, DefaultColor and ColorLabel must agree slot by slot.
TEST(ConfigDefaults, ColourSlots) {
    struct Row {
        int slot;
        uint32_t value;
        const char* label;
    };
    const Row rows[] = {
        {ArenaColor, 0x0000FF00, "Arena Chat Color ->"},
        {PublicMacroColor, 0x00FFA0A0, "Public Macro Chat Color ->"},
        {PublicColor, 0x00FFA0A0, "Public Chat Color ->"},
        {TeamColor, 0x0000FFFF, "Team Chat Color ->"},
        {FreqColor, 0x00FFA0A0, "Frequency Chat Color ->"},
        {PrivateColor, 0x0000FF00, "Private Chat Color ->"},
        {WarningColor, 0x000000FF, "Warning Message Color ->"},
        {RemoteColor, 0x0000FF00, "Remote Chat Color ->"},
        {ServerColor, 0x000000FF, "Server Message Color ->"},
        {ChannelColor, 0x000080FF, "Channel Chat Color ->"},
        {ClientColor, 0x00FFFFFF, "Client Message Color ->"},
    };
    cTempDir dir;
    cConfig config(dir.Dir());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        EXPECT_EQ(config.Color(row.slot), row.value);
        EXPECT_EQ(cConfig::DefaultColor(row.slot), row.value);
        EXPECT_STREQ(cConfig::ColorLabel(row.slot), row.label);
    }
}

// Slots -1, kColorSlotCount and 1000 read the client colour's current value, and writing to them
// leaves every record byte as it was.
TEST(ConfigColours, OutOfRangeSlotsFallToClientColour) {
    cTempDir dir;
    cConfig config(dir.Dir());
    config.SetColor(ClientColor, 0x00123456);
    const Bytes before = RecordOf(config);
    for (int slot : {-1, int(kColorSlotCount), 1000}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(config.Color(slot), 0x00123456u);
        config.SetColor(slot, 0x00ABCDEF);
        EXPECT_EQ(RecordOf(config), before);
    }
}

// Fields from byte 2 onward: name, password at 35, start arena at 68, chats at 101, auto-commands
// at 302, zone name at 504, zone IP at 605. These are followed by a 16-bit port at 626, four
// one-byte flags, the font face at 632, three zero bytes, font size and weight as 32-bit values,
// an italic byte, three zero bytes, and 32-bit colours from 680.
TEST(ConfigRecord, FieldsSitAtTheirFileOffsets) {
    cTempDir dir;
    cConfig config(dir.Dir());
    FillAllFields(config);
    const uint8_t* r = config.Record();
    auto text = [r](size_t at) { return std::string(reinterpret_cast<const char*>(r + at)); };
    // The top byte is widened to uint32_t before the shift by 24, so a byte of 0x80 or more does
    // not shift into int's sign bit.
    auto u32 = [r](size_t at) { return uint32_t(r[at] | r[at + 1] << 8 | r[at + 2] << 16 | uint32_t(r[at + 3]) << 24); };
    EXPECT_EQ(text(2), "Some Player");
    EXPECT_EQ(text(68), "duel");
    EXPECT_EQ(text(101), "one,two,three");
    EXPECT_EQ(text(302), "?log chat <date>/?away");
    EXPECT_EQ(text(504), "A Zone");
    EXPECT_EQ(text(605), "127.0.0.1");
    EXPECT_EQ(r[626] | r[627] << 8, 5000);
    EXPECT_EQ(Bytes(r + 628, r + 632), (Bytes{1, 1, 1, 1}));
    EXPECT_EQ(text(632), "Courier New");
    EXPECT_EQ(Bytes(r + 665, r + 668), (Bytes{0, 0, 0}));
    EXPECT_EQ(u32(668), 11u);
    EXPECT_EQ(u32(672), 400u);
    EXPECT_EQ(r[676], 1);
    EXPECT_EQ(Bytes(r + 677, r + 680), (Bytes{0, 0, 0}));
    for (int slot = 0; slot < kColorSlotCount; ++slot) EXPECT_EQ(u32(680 + 4 * size_t(slot)), 0x00102030u + uint32_t(slot));
}

TEST(ConfigFile, SavedFileIsRecordThenChecksumAndLoadsBack) {
    cTempDir dir;
    cConfig config(dir.Dir());
    FillAllFields(config);
    ASSERT_TRUE(config.Save());

    const Bytes file = ReadBytes(dir.File("Murmur2BE.cfg"));
    // 728 bytes is the 724-byte record followed by its 4-byte CRC. A directory holding only the
    // config file shows that no temporary file is left behind.
    ASSERT_EQ(file.size(), 728u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 724), RecordOf(config));
    EXPECT_EQ(file, FileImage(RecordOf(config)));
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"Murmur2BE.cfg"});

    // Constructing a cConfig on the directory reads the saved file without an explicit Load.
    cConfig loaded(dir.Dir());
    EXPECT_EQ(RecordOf(loaded), RecordOf(config));
    EXPECT_EQ(loaded.Password(), "hunter2");
    EXPECT_EQ(loaded.Name(), "Some Player");
}

TEST(ConfigFile, OtherFileNameInTheSameDirectory) {
    cTempDir dir;
    cConfig config(dir.Dir(), "other.cfg");
    config.SetZonePort(1234);
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(ReadBytes(dir.File("other.cfg")).size(), 728u);
    EXPECT_EQ(cConfig(dir.Dir(), "other.cfg").ZonePort(), 1234);
}

// Each offset gets one bit flipped: record bytes then no longer match the stored CRC, and flipped
// checksum bytes no longer match the record. Load still returns true every time, but the record
// falls back to the defaults.
TEST(ConfigFile, AnyChangedByteFallsBackToDefaults) {
    cTempDir dir;
    const Bytes defaults = DefaultRecord();
    cConfig config(dir.Dir());
    FillAllFields(config);
    ASSERT_TRUE(config.Save());
    const Bytes good = ReadBytes(dir.File("Murmur2BE.cfg"));

    // Version, name, password, a padding byte, port, a colour, the last
    // record byte, and the checksum itself.
    for (size_t at : {0u, 1u, 2u, 35u, 50u, 67u, 626u, 666u, 680u, 700u, 723u, 724u, 727u}) {
        SCOPED_TRACE(at);
        Bytes bad = good;
        bad[at] ^= 0x01;
        WriteBytes(dir.File("Murmur2BE.cfg"), bad);
        cConfig loaded(dir.Dir());
        EXPECT_TRUE(loaded.Load());
        EXPECT_EQ(RecordOf(loaded), defaults);
    }
}

// Version 273 with a correct checksum is still refused, so the version is checked apart from the
// CRC.
TEST(ConfigFile, ForeignVersionWithRightChecksumLoadsDefaults) {
    cTempDir dir;
    cConfig config(dir.Dir());
    FillAllFields(config);
    Bytes record = RecordOf(config);
    record[0] = 273 & 0xFF;
    record[1] = 273 >> 8;
    WriteBytes(dir.File("Murmur2BE.cfg"), FileImage(record));

    cConfig loaded(dir.Dir());
    EXPECT_TRUE(loaded.Load());
    EXPECT_EQ(RecordOf(loaded), DefaultRecord());
}

// Files of 0 or 723 bytes hold less than a record, and Load returns false. Files of 724 and 726
// bytes hold a whole record, so Load returns true, yet the missing checksum bytes make the sum
// disagree and the defaults stay.
TEST(ConfigFile, ShortAndUnreadableFilesLoadDefaults) {
    struct Row {
        const char* what;
        size_t size;
        bool loaded;
    };
    // A bare record reads its missing checksum as 0, which does not match.
    const Row rows[] = {{"empty", 0, false}, {"one byte short", 723, false}, {"no checksum", 724, true},
                        {"half a checksum", 726, true}};
    cTempDir dir;
    cConfig config(dir.Dir());
    FillAllFields(config);
    // A CRC of 0 would let the 724-byte row match its implied zero checksum, so this rules that
    // out for the filled record.
    ASSERT_NE(Crc(config.Record(), cConfig::kRecordSize), 0u);
    const Bytes good = FileImage(RecordOf(config));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        WriteBytes(dir.File("Murmur2BE.cfg"), Bytes(good.begin(), good.begin() + long(row.size)));
        cConfig loaded(dir.Dir());
        EXPECT_EQ(loaded.Load(), row.loaded);
        EXPECT_EQ(RecordOf(loaded), DefaultRecord());
    }
}

// A bare 724-byte record whose CRC is 0 is accepted, because its absent checksum reads as 0.
// ForceCrc rewrites the last four record bytes, so the forged record, not the filled one, is what
// must load.
TEST(ConfigFile, BareRecordWithZeroCrcLoads) {
    cTempDir dir;
    cConfig config(dir.Dir());
    FillAllFields(config);
    Bytes record = RecordOf(config);
    ForceCrc(record, 0);
    ASSERT_EQ(Crc(record.data(), record.size()), 0u);
    WriteBytes(dir.File("Murmur2BE.cfg"), record);

    cConfig loaded(dir.Dir());
    EXPECT_EQ(RecordOf(loaded), record);
    EXPECT_EQ(loaded.Name(), "Some Player");
}

TEST(ConfigFile, BytesAfterTheChecksumAreIgnored) {
    cTempDir dir;
    cConfig config(dir.Dir());
    FillAllFields(config);
    Bytes file = FileImage(RecordOf(config));
    file.insert(file.end(), 50, 0xAB);
    WriteBytes(dir.File("Murmur2BE.cfg"), file);
    EXPECT_EQ(RecordOf(cConfig(dir.Dir())), RecordOf(config));
}

// The port occupies record bytes 626 and 627, so stepping it through all 65536 values changes the
// CRC until the chosen byte comes out as 0xFF.
TEST(ConfigFile, ChecksumHoldingByte0xFFLoads) {
    // For each checksum byte, a record whose CRC has 0xFF exactly there: an
    // end-of-file test on the byte reads must not mistake it for a short file.
    cTempDir dir;
    for (size_t byte = 0; byte < 4; ++byte) {
        SCOPED_TRACE(byte);
        // A fresh cConfig for each byte position. Every Save overwrites search.cfg.
        cConfig config(dir.Dir(), "search.cfg");
        FillAllFields(config);
        bool found = false;
        for (uint32_t port = 0; port <= 0xFFFF && !found; ++port) {
            config.SetZonePort(static_cast<uint16_t>(port));
            found = ((Crc(config.Record(), cConfig::kRecordSize) >> (8 * byte)) & 0xFF) == 0xFF;
        }
        ASSERT_TRUE(found);
        ASSERT_TRUE(config.Save());
        const Bytes file = ReadBytes(dir.File("search.cfg"));
        ASSERT_EQ(file.size(), 728u);
        EXPECT_EQ(file[724 + byte], 0xFF);

        cConfig loaded(dir.Dir(), "search.cfg");
        EXPECT_TRUE(loaded.Load());
        EXPECT_EQ(RecordOf(loaded), RecordOf(config));
    }
}

// Stored byte i equals the password byte XOR pad byte i, and is the pad itself past the password's
// end. Lengths 0, 1, 7, 31 and 32 cover empty through full. Byte 32 (offset 67) stays an
// unscrambled zero terminator.
TEST(ConfigPassword, ScrambledWithThePad) {
    struct Row {
        std::string password;
    };
    const Row rows[] = {{""}, {"a"}, {"hunter2"}, {std::string(31, 'x')}, {"0123456789abcdefghijklmnopqrstuv"}};
    cTempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password);
        cConfig config(dir.Dir());
        ASSERT_TRUE(config.SetPassword(String(row.password)));
        EXPECT_EQ(config.Password(), String(row.password));
        const uint8_t* stored = config.Record() + 35;
        for (size_t i = 0; i < 32; ++i) {
            uint8_t plain = i < row.password.size() ? uint8_t(row.password[i]) : 0;
            EXPECT_EQ(stored[i] ^ uint8_t(kPad[i]), plain) << "byte " << i;
        }
        EXPECT_EQ(stored[32], 0);

        ASSERT_TRUE(config.Save());
        EXPECT_EQ(cConfig(dir.Dir()).Password(), String(row.password));
    }
}

// Setting an empty password after a 32-character one restores all 32 bytes to the pad, so the
// record matches the defaults byte for byte.
TEST(ConfigPassword, NewPasswordReplacesALongerOne) {
    cTempDir dir;
    cConfig config(dir.Dir());
    ASSERT_TRUE(config.SetPassword(String(std::string(32, 'p'))));
    ASSERT_TRUE(config.SetPassword(""));
    EXPECT_EQ(config.Password(), "");
    EXPECT_EQ(RecordOf(config), DefaultRecord());
}

// Each text field takes exactly its maximum and refuses one character more, leaving the record
// untouched. The std::function members wrap member-function pointers and are called as
// field.set(config, text).
TEST(ConfigLimits, TextFieldsTakeUpToTheirMaximum) {
    struct Field {
        const char* name;
        size_t max;
        std::function<bool(cConfig&, const String&)> set;
        std::function<String(const cConfig&)> get;
    };
    const Field fields[] = {
        {"Name", cConfig::kNameMax, &cConfig::SetName, &cConfig::Name},
        {"Password", cConfig::kPasswordMax, &cConfig::SetPassword, &cConfig::Password},
        {"StartArena", cConfig::kStartArenaMax, &cConfig::SetStartArena, &cConfig::StartArena},
        {"Chats", cConfig::kChatsMax, &cConfig::SetChats, &cConfig::Chats},
        {"AutoCommands", cConfig::kAutoCommandsMax, &cConfig::SetAutoCommands, &cConfig::AutoCommands},
        {"ZoneName", cConfig::kZoneNameMax, &cConfig::SetZoneName, &cConfig::ZoneName},
        {"ZoneIP", cConfig::kZoneIPMax, &cConfig::SetZoneIP, &cConfig::ZoneIP},
        {"FontFace", cConfig::kFontFaceMax, &cConfig::SetFontFace, &cConfig::FontFace},
    };
    // Pins the maxima themselves, in the same order as fields above.
    const std::pair<const char*, size_t> expectedMax[] = {{"Name", 32}, {"Password", 32}, {"StartArena", 32},
                                                          {"Chats", 200}, {"AutoCommands", 200}, {"ZoneName", 100},
                                                          {"ZoneIP", 20}, {"FontFace", 32}};
    cTempDir dir;
    for (size_t i = 0; i < std::size(fields); ++i) {
        const Field& field = fields[i];
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.max, expectedMax[i].second);
        cConfig config(dir.Dir());
        const String full(std::string(field.max, 'm'));
        ASSERT_TRUE(field.set(config, full));
        EXPECT_EQ(field.get(config), full);

        // Refused whole: the field keeps the text it had.
        const Bytes before = RecordOf(config);
        EXPECT_FALSE(field.set(config, String(std::string(field.max + 1, 'o'))));
        EXPECT_EQ(field.get(config), full);
        EXPECT_EQ(RecordOf(config), before);

        // A full field survives the file, and a shorter text ends where it ends.
        ASSERT_TRUE(config.Save());
        // A fresh cConfig reads the file, so a full-length value must survive the round trip to
        // disk.
        EXPECT_EQ(field.get(cConfig(dir.Dir())), full);
        // After "ab" the getter stops at the new terminator and shows none of the old 'm's.
        ASSERT_TRUE(field.set(config, "ab"));
        EXPECT_EQ(field.get(config), "ab");
    }
}

TEST(ConfigFile, UnterminatedTextFromDiskStaysInsideItsField) {
    // A foreign writer may fill a field to the brim; reading it must stop at
    // the field's end, not run into the next one.
    cTempDir dir;
    Bytes record = DefaultRecord();
    // Bytes 2 to 34 (the whole name area, its terminator slot included) and 605 to 625 (the whole
    // zone IP area) are filled. FileImage recomputes the CRC so the file is accepted, and the
    // getters must return 33 and 21 characters.
    std::fill(record.begin() + 2, record.begin() + 35, uint8_t('n'));
    std::fill(record.begin() + 605, record.begin() + 626, uint8_t('9'));
    WriteBytes(dir.File("Murmur2BE.cfg"), FileImage(record));
    cConfig loaded(dir.Dir());
    EXPECT_EQ(loaded.Name(), String(std::string(33, 'n')));
    EXPECT_EQ(loaded.ZoneIP(), String(std::string(21, '9')));
}

TEST(ConfigFile, FileIsPrivateToItsOwner) {
    cTempDir dir;
    // An older file that others could read is replaced by a private one.
    WriteBytes(dir.File("Murmur2BE.cfg"), Bytes(10, 0));
    // The old file is ten zero bytes and readable by others; Save replaces it, and the new file's
    // mode must be 0600.
    ASSERT_EQ(::chmod(dir.File("Murmur2BE.cfg").c_str(), 0644), 0);
    cConfig config(dir.Dir());
    ASSERT_TRUE(config.Save());
    struct stat st;
    ASSERT_EQ(::stat(dir.File("Murmur2BE.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(ConfigSave, FailedSaveKeepsTheOldFile) {
    cTempDir dir;
    cConfig config(dir.Dir());
    FillAllFields(config);
    ASSERT_TRUE(config.Save());
    const Bytes old = ReadBytes(dir.File("Murmur2BE.cfg"));

    ASSERT_TRUE(config.SetName("Changed"));
    {
        // While the cap object exists Save reports failure. The old file must stay byte for byte,
        // with no other entry beside it.
        cFileSizeCap cap(100);
        EXPECT_FALSE(config.Save());
    }
    EXPECT_EQ(ReadBytes(dir.File("Murmur2BE.cfg")), old);
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"Murmur2BE.cfg"});

    // Once there is room again the same save goes through.
    ASSERT_TRUE(config.Save());
    EXPECT_EQ(cConfig(dir.Dir()).Name(), "Changed");
}

TEST(ConfigSave, FailuresAreReportedAndLeaveNoTemporaryFile) {
    struct Row {
        const char* what;
        std::function<void(const cTempDir&)> arrange;
        String directory;  // relative to the temporary directory
    };
    const Row rows[] = {
        // rename() cannot put a file over a directory that has entries.
        {"target is a directory",
         [](const cTempDir& d) {
             fs::create_directory(d.File("Murmur2BE.cfg"));
             WriteBytes(d.File("Murmur2BE.cfg") + "/keep", Bytes{1});
         },
         ""},
        {"directory is missing", [](const cTempDir&) {}, "missing/"},
        {"directory is a regular file", [](const cTempDir& d) { WriteBytes(d.File("plain"), Bytes{1}); }, "plain/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cTempDir dir;
        row.arrange(dir);
        const auto before = DirectoryEntries(dir.Path());
        // row.directory is appended to the temporary directory's path, so "missing/" names a
        // subdirectory that does not exist and "plain/" passes through a regular file.
        cConfig config(dir.Dir() + row.directory);
        EXPECT_FALSE(config.Save());
        // An unchanged listing shows each failed Save left nothing behind.
        EXPECT_EQ(DirectoryEntries(dir.Path()), before);
    }
}

TEST(ConfigFile, DirectoryInPlaceOfTheFileLoadsDefaults) {
    cTempDir dir;
    fs::create_directory(dir.File("Murmur2BE.cfg"));
    cConfig config(dir.Dir());
    // A directory at the file's path makes Load return false, and the record stays at its
    // defaults.
    EXPECT_FALSE(config.Load());
    EXPECT_EQ(RecordOf(config), DefaultRecord());
}

// ---------------------------------------------------------------- cFile

TEST(ConfigFileWrapper, ByteAndWordAccess) {
    cTempDir dir;
    cFile file(String(dir.File("data.bin")));
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.Open());
    // Size is -1 for a file that does not exist.
    EXPECT_EQ(file.Size(), -1);

    ASSERT_TRUE(file.Create());
    EXPECT_TRUE(file.IsOpen());
    // WriteU32 stores little-endian: 0x11FF2233 becomes 33 22 FF 11. The 0xFF bytes make sure a
    // read cannot mistake data for end of file.
    EXPECT_TRUE(file.WriteU32(0x11FF2233));
    EXPECT_TRUE(file.WriteByte(0xFF));
    EXPECT_TRUE(file.WriteByte(0x7F));
    EXPECT_EQ(file.Write("ab", 2), 2u);
    EXPECT_EQ(file.Size(), 8);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadBytes(dir.File("data.bin")), (Bytes{0x33, 0x22, 0xFF, 0x11, 0xFF, 0x7F, 'a', 'b'}));

    ASSERT_TRUE(file.Exists());
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.Size(), 8);
    EXPECT_EQ(file.ReadU32(), 0x11FF2233u);
    EXPECT_EQ(file.ReadByte(), 0xFF);
    // Two bytes remain: the word reads them low first and zeros past the end.
    EXPECT_EQ(file.ReadByte(), 0x7F);
    // Only 'a' (0x61) and 'b' (0x62) remain, giving 0x00006261. After that, ReadByte gives 0 and
    // Read moves no bytes.
    EXPECT_EQ(file.ReadU32(), 0x00006261u);
    EXPECT_EQ(file.ReadByte(), 0);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.Close();

    // Create truncates what was there.
    ASSERT_TRUE(file.Create());
    EXPECT_EQ(file.Size(), 0);
    file.Close();
    // Size still answers after Close, reporting the truncated length of 0.
    EXPECT_EQ(file.Size(), 0);
}

TEST(ConfigFileWrapper, ClosedFileMovesNothing) {
    // A default-constructed cFile has nothing open: each read gives 0 and each write gives 0 or
    // false.
    cFile file;
    char byte = 1;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.Write(&byte, 1), 0u);
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_FALSE(file.WriteByte(1));
    EXPECT_EQ(file.ReadU32(), 0u);
    EXPECT_FALSE(file.WriteU32(1));
}

TEST(ConfigFileWrapper, WriteAtomicallyReplacesWholeWithTheGivenMode) {
    cTempDir dir;
    const String path(dir.File("ignore.txt"));
    WriteBytes(path.str(), Bytes(5000, 'x'));
    const Bytes text{'a', '\r', '\n'};
    // The 5000-byte file is replaced whole by three bytes, with the mode given rather than the one
    // it had.
    ASSERT_TRUE(cFile::WriteAtomically(path, text.data(), text.size(), 0644));
    EXPECT_EQ(ReadBytes(path.str()), text);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A null buffer of size 0 leaves an empty file, and only ignore.txt remains in the directory.
    ASSERT_TRUE(cFile::WriteAtomically(path, nullptr, 0, 0600));
    EXPECT_EQ(ReadBytes(path.str()), Bytes{});
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"ignore.txt"});
}

}  // namespace
