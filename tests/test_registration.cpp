// The registration form a zone asks a new player for (0x17).
#include <string>

#include "support/GameFixture.h"

namespace {

// Builds the expected fixed-width field: the string's bytes cut at width, then zeros. Text("abc",
// 5) gives a, b, c, 0, 0.
Bytes Text(const std::string& s, size_t width) {
    Bytes b(width, 0);
    for (size_t i = 0; i < s.size() && i < width; ++i) b[i] = uint8_t(s[i]);
    return b;
}

class Registration : public GameFixture {
protected:
    cSSPacket Send(const cRegistrationForm& form) {
        // The first SentGame call drains whatever the link sent while being established, so the
        // second returns only the registration.
        Establish();
        SentGame();
        Client().SendRegistration(form);
        auto sent = SentGame();
        EXPECT_EQ(sent.size(), 1u);
        // Returning an empty packet when nothing was sent lets the caller's size assertion report
        // the failure instead of indexing an empty list.
        return sent.empty() ? cSSPacket() : sent[0];
    }
};

// The form is 766 bytes: type 0x17, then text fields of 32, 64, 32 and 24 bytes at 1, 33, 97 and
// 129. Five single bytes follow at 153 to 157, the processor type at 158, two fixed u16 values,
// owner and organization of 40 bytes each at 166 and 206, and 520 zero bytes from 246 to the end.
TEST_F(Registration, Layout) {
    struct Case {
        const char* what;
        cRegistrationForm form;
        cMachineInfo machine;
        uint8_t sex, age, home, work, school;
    };
    cRegistrationForm full;
    full.realName = std::string(31, 'r');
    full.email = std::string(63, 'e');
    full.city = std::string(31, 'c');
    full.state = std::string(23, 's');
    // uint8_t(300) keeps 300 mod 256 = 44, the age the "full" case expects at offset 154.
    full.age = uint8_t(300);  // typed as 300, kept in 8 bits
    full.sex = 'M';
    full.fromHome = 1;
    full.fromWork = 7;
    // The expected connection bytes are 1 for each of the values 1, 7 and 255. The expected sex
    // byte is 'F' for both 'f' and an unset form.
    full.fromSchool = 255;
    cRegistrationForm longer;  // fields past their width are cut, never spill over
    longer.realName = std::string(40, 'R');
    longer.email = std::string(70, 'E');
    longer.city = std::string(40, 'C');
    longer.state = std::string(30, 'S');
    longer.sex = 'f';
    cRegistrationForm empty;
    cMachineInfo noFacts;
    cMachineInfo facts;
    facts.processorType = 8664;
    facts.owner = "Owner Name";
    facts.organization = "Org";
    cMachineInfo longFacts;
    longFacts.processorType = 0xDEADBEEF;
    longFacts.owner = std::string(45, 'o');
    longFacts.organization = std::string(45, 'g');
    const Case cases[] = {
        {"full", full, facts, 'M', 44, 1, 1, 1},
        {"longer", longer, longFacts, 'F', 0, 0, 0, 0},
        {"empty", empty, noFacts, 'F', 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine = c.machine;
        Rebuild();
        cSSPacket p = Send(c.form);
        // Asserting the size ends the case early, so the fixed offsets below are never checked
        // against a different layout.
        ASSERT_EQ(p.Size(), 766u);
        EXPECT_EQ(p.GetU8(0), 0x17);
        EXPECT_EQ(p.SubBytes(1, 32), Text(c.form.realName.str(), 32));
        EXPECT_EQ(p.SubBytes(33, 64), Text(c.form.email.str(), 64));
        EXPECT_EQ(p.SubBytes(97, 32), Text(c.form.city.str(), 32));
        EXPECT_EQ(p.SubBytes(129, 24), Text(c.form.state.str(), 24));
        EXPECT_EQ(p.GetU8(153), c.sex);
        EXPECT_EQ(p.GetU8(154), c.age);
        EXPECT_EQ(p.GetU8(155), c.home);
        EXPECT_EQ(p.GetU8(156), c.work);
        EXPECT_EQ(p.GetU8(157), c.school);
        EXPECT_EQ(p.GetU32(158), c.machine.processorType);
        EXPECT_EQ(p.GetU16(162), 0xC000);
        EXPECT_EQ(p.GetU16(164), 2036);
        EXPECT_EQ(p.SubBytes(166, 40), Text(c.machine.owner.str(), 40));
        EXPECT_EQ(p.SubBytes(206, 40), Text(c.machine.organization.str(), 40));
        EXPECT_EQ(p.SubBytes(246, 520), Bytes(520, 0));
    }
}

// Thirty-one characters fill offsets 1 to 31, so offset 32, the last byte of the name field, stays
// zero.
TEST_F(Registration, ThirtyOneCharacterNameLeavesOffset32Zero) {
    cRegistrationForm form;
    form.realName = std::string(31, 'x');
    cSSPacket p = Send(form);
    EXPECT_EQ(p.GetU8(31), 'x');
    EXPECT_EQ(p.GetU8(32), 0);
}

// The form goes out as two datagrams, each with 0x03 at offset 1 and 0x00 at offset 6. Offset 7
// holds 0x08 in the first datagram and 0x09 in the second.
TEST_F(Registration, SentAsReliableChunks) {
    Establish();
    SentGame();
    Client().SendRegistration(cRegistrationForm{});
    auto d = SentDatagrams();
    ASSERT_EQ(d.size(), 2u);
    for (const cSSPacket& x : d) {
        EXPECT_EQ(x.GetU8(1), 0x03);
        EXPECT_EQ(x.GetU8(6), 0x00);
    }
    EXPECT_EQ(d[0].GetU8(7), 0x08);
    EXPECT_EQ(d[1].GetU8(7), 0x09);
}

}  // namespace
