#pragma once
// What the game packet handlers report to the chat layer.
#include <cstdint>

#include "platform/String.h"
#include "game/Registration.h"

class cGameEvents {
public:
    virtual ~cGameEvents() = default;
    virtual void ShowChat(const String& text, uint16_t kind, uint16_t sender) = 0;
    virtual void ShowTransfer(const String& text, uint32_t position, uint32_t range) = 0;
    virtual void HideTransfer() = 0;
    virtual void AddPlayer(uint16_t id, const String& name, const String& squad, uint16_t freq, uint16_t ship,
                           uint32_t points, uint16_t wins, uint16_t losses) = 0;
    virtual void RemovePlayer(uint16_t id) = 0;
    virtual void SetOwnPlayer(uint16_t id) = 0;
    virtual void SetPlayerFreq(uint16_t id, uint16_t freq) = 0;
    virtual void SetPlayerShip(uint16_t id, uint16_t ship) = 0;
    virtual void SetPlayerScore(uint16_t id, uint32_t a, uint32_t b, uint16_t wins, uint16_t losses) = 0;
    virtual void ReportKill(uint16_t killer, uint16_t killed, uint16_t bounty) = 0;
    virtual void ClearPlayers() = 0;
    virtual void OnArenaEntered() = 0;
    // The zone asks for the registration form: true when it was submitted.
    virtual bool AskRegistration(cRegistrationForm& form) = 0;
};
