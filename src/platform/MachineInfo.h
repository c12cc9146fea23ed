#pragma once
// Facts about this machine that the login and the registration form carry.
#include <cstdint>

#include "platform/String.h"

struct cMachineInfo {
    uint32_t volumeSerial = 0;   // before the >0x7FFFFFFF rule
    int16_t timeZoneBias = 0;    // minutes west of UTC (UTC - local)
    uint32_t processorType = 0;  // the Windows processor code of this CPU family
    String owner;                // the account's full name
    String organization;

    // Reads the facts of the machine the program runs on.
    static cMachineInfo Local();
};

// The machine id of the login packet: serials above 0x7FFFFFFF get
// 0x7FFFFFFF added, wrapping at 32 bits.
uint32_t LoginMachineId(uint32_t serial);
