// The login packet and the zone's answer to it.
#include "game/Roster.h"
#include "game/GameClient.h"

namespace {

// A login code's message, and whether the login proceeds after it.
struct LoginAnswer {
    const char* message;
    bool goesOn;
};

// Any code not listed, 19 to 254, proceeds with a generic message.
LoginAnswer AnswerFor(uint8_t code) {
    switch (code) {
        case 0: return {"Login Successfull.", true};
        case 1: return {"Unknown User, please submit Registration Form.", true};
        case 2: return {"Incorrect Password for specified player name.", false};
        case 3: return {"The Arena is full, please try again later.", false};
        case 4: return {"You are locked out of SubSpace.", false};
        case 5: return {"You do not have Permision to play in this Arena.", false};
        case 6: return {"You only have permision to spectate in this Arena.", true};
        case 7: return {"This name has too many points to play in this Arena.", false};
        case 8: return {"Your Connection is too slow to play in this Arena.", false};
        case 9: return {"You do not have Permision to play in this Arena.", false};
        case 10: return {"The server is no longer accepting new connections. Try again later.", false};
        case 11: return {"The name you are trying to use is Inavlid, please choose another.", false};
        case 12: return {"The name you are trying to use is on the Offensive Word list, please choose another.", false};
        case 13:
            return {"NOTICE: Scores are not being recorded in this zone. (Posible cause: No SS Biller Connection.)",
                    true};
        case 14: return {"Server busy proccessing other login requests. Try again later.", false};
        case 15:
            return {"You do not have enough Usage. This zone is restricted to people with a certain number of hours "
                    "logged on SS.",
                    false};
        case 16: return {"You have bean detected as using the Demo Version of SubSpace.", true};
        case 17:
            return {"You have bean detected as using the Demo Version of SubSpace, too many Demo players at this time.",
                    false};
        case 18:
            return {"You have bean detected as using the Demo Version of SubSpace, no Demo players allowed.", false};
        case 255: return {"Moderator Access is required to enter this zone.", false};
        default: return {"Unkown Login response, attempting to continue normaly...", true};
    }
}

}  // namespace

// Name and password each fill a 32-byte field. The machine id, time-zone bias and clock-derived
// value follow at fixed offsets.
void cGameClient::SendLogin(bool newUser) {
    cSSPacket p(101);
    p.SetU8(game::tozone::kLogin, 0);
    p.SetU8(newUser ? 1 : 0, 1);
    p.SetString(config_.Name(), 2, 32);
    p.SetString(config_.Password(), 34, 32);
    p.SetU32(LoginMachineId(machine_.volumeSerial), 66);
    // The bias is truncated to 16 bits.
    p.SetU16(static_cast<uint16_t>(machine_.timeZoneBias), 71);
    p.SetU16(134, 75);
    p.SetU32(444, 77);
    p.SetU32(555, 81);
    uint32_t t = conn_->GetClock().NowMs();
    // This value is recomputed from the clock on each call, so the second login sent after code 1
    // carries a different value.
    p.SetU32((t ^ 0xAAAAAAAAu) * 0x5F346Du + 0x5ABCDEFu, 85);
    conn_->SendReliable(std::move(p));
    // The flag is set only after the login is queued; from then on OnGamePacket lets a login
    // response through.
    loginSent_ = true;
}

void cGameClient::OnLoginResponse(const cSSPacket& p) {
    uint8_t code = p.GetU8(1);
    // A 1 at offset 19 asks for the registration form, and that is handled before the code. A
    // cancelled form ends the link whatever the code says.
    if (p.GetU8(19) == 1) {
        cRegistrationForm form;
        if (!events_.AskRegistration(form)) {
            EndLink();
            return;
        }
        SendRegistration(form);
    }
    LoginAnswer answer = AnswerFor(code);
    // The message is shown as a client line, whether or not the login proceeds.
    Say(answer.message);
    if (!answer.goesOn) {
        EndLink();
        return;
    }
    // This flag is set only for codes that proceed. Until then, login responses are the only game
    // packets that pass the gate.
    loggedIn_ = true;
    // For code 1 the client logs in again as a new user and then enters the start arena without
    // waiting for the second response.
    if (code == 1) SendLogin(true);
    // An empty start arena goes out as 0xFFFF, the default public arena.
    SendArenaEntry(config_.StartArena());
}
