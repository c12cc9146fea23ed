#pragma once
// The "User Information" form a zone asks a new player to fill, drawn as a
// box over the screen. Tab and the arrows move between the fields, Space
// ticks a box, Enter submits (or disconnects on that button), Escape
// disconnects. An empty e-mail is refused with the form's own message.
#include <array>

#include "cli/tui/Key.h"
#include "cli/tui/Screen.h"
#include "game/Registration.h"
#include "platform/String.h"

class cRegistrationDialog {
public:
    enum class State { Open, Submitted, Disconnected };
    enum Field { kEmail, kRealName, kCity, kState, kAge, kMale, kHome, kWork, kSchool, kSubmit, kDisconnect, kFieldCount };

    void OnKey(const cKey& key);
    State GetState() const { return state_; }
    // The answers, once submitted.
    cRegistrationForm Form() const;
    Field Focus() const { return focus_; }
    const String& Message() const { return message_; }

    void Draw(cScreen& screen) const;

private:
    static bool IsText(Field f) { return f <= kAge; }
    static bool IsBox(Field f) { return f >= kMale && f <= kSchool; }
    void Submit();

    std::array<String, kAge + 1> text_;
    std::array<bool, kFieldCount> ticked_{};
    Field focus_ = kEmail;
    State state_ = State::Open;
    String message_;
};
