// The registration form a zone asks a new player for, with the small
// profile of the machine it carries.
#include "game/GameClient.h"

void cGameClient::SendRegistration(const cRegistrationForm& form) {
    cSSPacket p(766);
    p.SetU8(game::tozone::kRegistration, 0);
    p.SetString(form.realName, 1, 32);
    p.SetString(form.email, 33, 64);
    p.SetString(form.city, 97, 32);
    p.SetString(form.state, 129, 24);
    p.SetU8(form.sex == 'M' ? 'M' : 'F', 153);
    p.SetU8(form.age, 154);
    p.SetU8(form.fromHome ? 1 : 0, 155);
    p.SetU8(form.fromWork ? 1 : 0, 156);
    p.SetU8(form.fromSchool ? 1 : 0, 157);
    p.SetU32(machine_.processorType, 158);
    p.SetU16(0xC000, 162);
    p.SetU16(2036, 164);
    p.SetString(machine_.owner, 166, 40);
    p.SetString(machine_.organization, 206, 40);
    conn_->SendPacket(p);
}
