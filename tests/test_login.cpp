// The login packet and every answer the zone may give to it.
#include <string>

#include "support/GameFixture.h"

namespace {

// The field is zero-padded to the given width and cut at it, so a full field has no terminator.
Bytes Field(const std::string& text, size_t width) {
    Bytes b(width, 0);
    for (size_t i = 0; i < text.size() && i < width; ++i) b[i] = uint8_t(text[i]);
    return b;
}

class Login : public GameFixture {
protected:
    // Connects and returns the one login packet the key response sent.
    cSSPacket LoginPacket() {
        Establish();
        // If there is not exactly one login, an empty packet is returned, so later checks fail
        // instead of indexing past the end.
        auto logins = SentOfType(0x09);
        EXPECT_EQ(logins.size(), 1u);
        return logins.empty() ? cSSPacket() : logins[0];
    }
    // Logged in up to the response; then the response arrives.
    void Answer(const cSSPacket& response) {
        // SentDatagrams and ui.Reset discard what the connection has produced so far, so the test
        // sees only the reaction to the response.
        Establish();
        SentDatagrams();
        ui.Reset();
        GameReliable(response);
    }
};

// The 101-byte layout: type 0x09, the new-user byte, a 32-byte name at 2, a 32-byte password at
// 34, the machine id at 66, the bias at 71, the permission id at 85 and 12 zero bytes at 89 to
// 100.
TEST_F(Login, PacketLayout) {
    config.SetPassword("secret");
    clock.Set(100000);
    cSSPacket p = LoginPacket();
    ASSERT_EQ(p.Size(), 101u);
    EXPECT_EQ(p.GetU8(0), 0x09);
    EXPECT_EQ(p.GetU8(1), 0);  // not a new user
    EXPECT_EQ(p.SubBytes(2, 32), Field("Tester", 32));
    EXPECT_EQ(p.SubBytes(34, 32), Field("secret", 32));
    EXPECT_EQ(p.GetU32(66), 0x12345678u);
    EXPECT_EQ(p.GetU8(70), 0);
    EXPECT_EQ(p.GetU16(71), 0xFFC4);  // bias -60 minutes in 16 bits
    EXPECT_EQ(p.GetU16(73), 0);
    EXPECT_EQ(p.GetU16(75), 134);
    EXPECT_EQ(p.GetU32(77), 444u);
    EXPECT_EQ(p.GetU32(81), 555u);
    // ((100000 ^ 0xAAAAAAAA) * 0x5F346D + 0x5ABCDEF) mod 2^32
    EXPECT_EQ(p.GetU32(85), 0xCD359631u);
    EXPECT_EQ(p.SubBytes(89, 12), Bytes(12, 0));
}

TEST_F(Login, PermissionIdFollowsTheClock) {
    struct Case { uint32_t now, id; };
    // The ends of the 32-bit range show that the permission id arithmetic wraps modulo 2^32;
    // Rebuild gives each case a fresh core.
    const Case cases[] = {{0, 0xB0170051u}, {100000, 0xCD359631u}, {0xFFFFFFFFu, 0x5AE16720u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        Rebuild();
        clock.Set(c.now);
        EXPECT_EQ(LoginPacket().GetU32(85), c.id);
    }
}

TEST_F(Login, NameAndPasswordFields) {
    struct Case { std::string name, password; Bytes nameField, passwordField; };
    const Case cases[] = {
        {"", "", Bytes(32, 0), Bytes(32, 0)},
        {"Bob", "pw", Field("Bob", 32), Field("pw", 32)},
        {std::string(32, 'n'), std::string(32, 'p'), Bytes(32, 'n'), Bytes(32, 'p')},  // full: no terminator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        ASSERT_TRUE(config.SetName(c.name));
        ASSERT_TRUE(config.SetPassword(c.password));
        cSSPacket p = LoginPacket();
        EXPECT_EQ(p.SubBytes(2, 32), c.nameField);
        EXPECT_EQ(p.SubBytes(34, 32), c.passwordField);
        EXPECT_EQ(p.GetU32(66), 0x12345678u);  // neither field runs into the machine id
    }
}

TEST_F(Login, ANameOf33CharactersIsCutTo32) {
    // Only a configuration file can hold 33 characters (its field has room
    // for them when the terminator is overwritten); the setters refuse them.
    ASSERT_TRUE(config.SetName(std::string(32, 'n')));
    ASSERT_TRUE(config.Save());
    Bytes file = ReadBytes(config.Path().str());
    ASSERT_EQ(file.size(), cConfig::kFileSize);
    // Byte 34 of the file follows the 32 name characters at offset 2, so overwriting it makes the
    // stored name 33 characters long.
    file[2 + 32] = 'X';
    // The zlib CRC-32 of the record is stored little-endian right after it, so the file's checksum
    // matches the edited record.
    uint32_t crc = uint32_t(crc32(crc32(0L, Z_NULL, 0), file.data(), uInt(cConfig::kRecordSize)));
    for (int k = 0; k < 4; ++k) file[cConfig::kRecordSize + k] = uint8_t(crc >> (8 * k));
    WriteBytes(config.Path().str(), file);
    ASSERT_TRUE(config.Load());
    ASSERT_EQ(config.Name(), String(std::string(32, 'n') + "X"));
    cSSPacket p = LoginPacket();
    // Only the first 32 characters go out, and the extra 'X' does not spill into the password
    // field.
    EXPECT_EQ(p.SubBytes(2, 32), Bytes(32, 'n'));
    EXPECT_EQ(p.SubBytes(34, 32), Bytes(32, 0));
}

TEST_F(Login, MachineIdAndBias) {
    struct Case { uint32_t serial, id; int16_t bias; uint16_t wire; };
    // A serial at or above 0x80000000 gains 0x7FFFFFFF modulo 2^32 (0x80000001 gives 0), and
    // smaller serials pass unchanged. The bias is sent as 16-bit two's complement, for example
    // -300 gives 65536 - 300 = 0xFED4.
    const Case cases[] = {
        {0, 0, 0, 0},
        {0x12345678u, 0x12345678u, 60, 60},
        {0x7FFFFFFFu, 0x7FFFFFFFu, -300, 0xFED4},
        {0x80000000u, 0xFFFFFFFFu, 720, 720},
        {0x80000001u, 0x00000000u, -720, 0xFD30},
        {0xFFFFFFFFu, 0x7FFFFFFEu, -32768, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        machine.volumeSerial = c.serial;
        machine.timeZoneBias = c.bias;
        Rebuild();
        cSSPacket p = LoginPacket();
        EXPECT_EQ(p.GetU32(66), c.id);
        EXPECT_EQ(p.GetU16(71), c.wire);
    }
}

// goesOn is true when the client stays connected and enters the arena after the message.
struct CodeCase {
    int code;
    const char* message;
    bool goesOn;
};

// The messages must match the shown text exactly. Codes 5 and 9 share one text, and every code
// from 19 to 254 gets the same unknown-response line.
const CodeCase kCodes[] = {
    {0, "Login Successfull.", true},
    {1, "Unknown User, please submit Registration Form.", true},
    {2, "Incorrect Password for specified player name.", false},
    {3, "The Arena is full, please try again later.", false},
    {4, "You are locked out of SubSpace.", false},
    {5, "You do not have Permision to play in this Arena.", false},
    {6, "You only have permision to spectate in this Arena.", true},
    {7, "This name has too many points to play in this Arena.", false},
    {8, "Your Connection is too slow to play in this Arena.", false},
    {9, "You do not have Permision to play in this Arena.", false},
    {10, "The server is no longer accepting new connections. Try again later.", false},
    {11, "The name you are trying to use is Inavlid, please choose another.", false},
    {12, "The name you are trying to use is on the Offensive Word list, please choose another.", false},
    {13, "NOTICE: Scores are not being recorded in this zone. (Posible cause: No SS Biller Connection.)", true},
    {14, "Server busy proccessing other login requests. Try again later.", false},
    {15, "You do not have enough Usage. This zone is restricted to people with a certain number of hours logged on SS.",
     false},
    {16, "You have bean detected as using the Demo Version of SubSpace.", true},
    {17, "You have bean detected as using the Demo Version of SubSpace, too many Demo players at this time.", false},
    {18, "You have bean detected as using the Demo Version of SubSpace, no Demo players allowed.", false},
    {255, "Moderator Access is required to enter this zone.", false},
    {19, "Unkown Login response, attempting to continue normaly...", true},
    {20, "Unkown Login response, attempting to continue normaly...", true},
    {128, "Unkown Login response, attempting to continue normaly...", true},
    {200, "Unkown Login response, attempting to continue normaly...", true},
    {254, "Unkown Login response, attempting to continue normaly...", true},
};

// For each code, every line is appended with kind 10, the entry carries the start arena at offset
// 10, and any second login carries the new-user byte.
TEST_F(Login, EveryResponseCode) {
    config.SetStartArena("duel");
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.code);
        Rebuild();
        Answer(LoginResponse(uint8_t(c.code)));
        auto sent = SentGame();
        std::vector<uint8_t> types;
        for (auto& p : sent) types.push_back(p.GetU8(0));
        for (auto& p : sent) {
            if (p.GetU8(0) == 0x01) {
                EXPECT_EQ(p.GetString(10, 16), "duel");
            } else if (p.GetU8(0) == 0x09) {
                EXPECT_EQ(p.GetU8(1), 1);
            }
        }
        for (const cAppended& a : ui.appended) EXPECT_EQ(a.kind, 10);
        if (c.goesOn) {
            EXPECT_EQ(Lines(), std::vector<String>{c.message});
            // Code 1 logs in again as a new user before entering.
            std::vector<uint8_t> expected{0x01};
            if (c.code == 1) expected = {0x09, 0x01};
            EXPECT_EQ(types, expected);
            EXPECT_TRUE(Conn().LinkOpen());
        } else {
            EXPECT_EQ(Lines(), (std::vector<String>{c.message, "Disconnecting..."}));
            EXPECT_EQ(types, std::vector<uint8_t>{0x02});  // the leave of the disconnect, no entry
            EXPECT_FALSE(Conn().LinkOpen());
            EXPECT_FALSE(Conn().JobOn(cSSConnection::kReconnectJob));
            // pipe.opens staying at 1 after 1600 ticks shows that no reconnect was attempted.
            Ticks(1600);
            EXPECT_EQ(pipe.opens, 1);  // no reconnect
        }
    }
}

// Bytes missing from a short response read as zero, so a lone 0x0A means code 0 and never asks for
// the form.
TEST_F(Login, ShortResponsesReadZeros) {
    struct Case { cSSPacket packet; const char* message; bool goesOn; };
    const Case cases[] = {
        {cSSPacket{0x0A}, "Login Successfull.", true},
        {cSSPacket{0x0A, 2}, "Incorrect Password for specified player name.", false},
        // 19 bytes: the registration byte is missing, so no form is asked.
        {LoginResponse(1, 0, 19), "Unknown User, please submit Registration Form.", true},
    };
    for (const Case& c : cases) {
        Rebuild();
        Answer(c.packet);
        EXPECT_EQ(ui.registrationAsked, 0);
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines()[0], c.message);
        EXPECT_EQ(Conn().LinkOpen(), c.goesOn);
        EXPECT_EQ(SentOfType(0x01).size(), c.goesOn ? 1u : 0u);
    }
}

// Only a registration byte of exactly 1 asks for the form; 0, 2 and 255 send no 0x17.
TEST_F(Login, OnlyARegistrationByteOfOneAsksForTheForm) {
    for (uint8_t reg : {uint8_t(0), uint8_t(2), uint8_t(255)}) {
        Rebuild();
        Answer(LoginResponse(0, reg));
        EXPECT_EQ(ui.registrationAsked, 0) << int(reg);
        EXPECT_EQ(SentOfType(0x17).size(), 0u);
    }
}

// The 766-byte form goes first, carrying the name from the UI and the machine facts the fixture
// supplies at 158 and 166, followed by the new-user login and then the entry.
TEST_F(Login, RegistrationSubmittedThenCodeOne) {
    ui.registrationSubmit = true;
    ui.registration.realName = "Real Name";
    ui.registration.email = "a@b.c";
    Answer(LoginResponse(1, 1));
    EXPECT_EQ(ui.registrationAsked, 1);
    auto sent = SentGame();
    ASSERT_EQ(sent.size(), 3u);
    // The form first, with the machine facts, then the new-user login and the entry.
    EXPECT_EQ(sent[0].GetU8(0), 0x17);
    EXPECT_EQ(sent[0].Size(), 766u);
    EXPECT_EQ(sent[0].GetString(1, 32), "Real Name");
    EXPECT_EQ(sent[0].GetU32(158), 8664u);
    EXPECT_EQ(sent[0].GetString(166, 40), "Owner Name");
    EXPECT_EQ(sent[1].GetU8(0), 0x09);
    EXPECT_EQ(sent[1].GetU8(1), 1);
    EXPECT_EQ(sent[2].GetU8(0), 0x01);
    EXPECT_EQ(Lines(), std::vector<String>{"Unknown User, please submit Registration Form."});
    EXPECT_TRUE(Conn().LinkOpen());
}

// With code 0, the submitted form is followed straight by the entry, and no 0x09 is sent again.
TEST_F(Login, RegistrationSubmittedWithCodeZeroDoesNotLogInAgain) {
    ui.registrationSubmit = true;
    Answer(LoginResponse(0, 1));
    auto sent = SentGame();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].GetU8(0), 0x17);
    EXPECT_EQ(sent[1].GetU8(0), 0x01);
    EXPECT_EQ(Lines(), std::vector<String>{"Login Successfull."});
}

// Closing the form disconnects at once: no code message and no entry, only leave packets, and no
// reconnect after 1600 ticks.
TEST_F(Login, RegistrationClosedWithDisconnect) {
    ui.registrationSubmit = false;
    Answer(LoginResponse(1, 1));
    EXPECT_EQ(ui.registrationAsked, 1);
    // No code message and no entry: only the disconnect's own line.
    EXPECT_EQ(Lines(), std::vector<String>{"Disconnecting..."});
    auto sent = SentGame();
    for (auto& p : sent) EXPECT_EQ(p.GetU8(0), 0x02);
    EXPECT_FALSE(Conn().LinkOpen());
    Ticks(1600);
    EXPECT_EQ(pipe.opens, 1);
}

}  // namespace
