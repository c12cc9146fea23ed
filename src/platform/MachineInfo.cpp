/*
 * Gathers the cMachineInfo facts from the running system: a serial from the CRC-32 of the machine
 * id file, the time zone offset, a processor code fixed at compile time, and the account's name.
 * The organization field is left empty.
 */
#include "platform/MachineInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include <zlib.h>

// Worked: 0x80000000 becomes 0xFFFFFFFF and 0x80000001 wraps to 0, while serials up to 0x7FFFFFFF
// pass unchanged.
uint32_t LoginMachineId(uint32_t serial) { return serial > 0x7FFFFFFFu ? serial + 0x7FFFFFFFu : serial; }

static uint32_t MachineSerial() {
    // A stable 32-bit number for this machine: the CRC-32 of its machine id.
    std::ifstream in("/etc/machine-id");
    std::string id;
    // A missing, unreadable or empty file gives serial 0.
    if (!in || !std::getline(in, id) || id.empty()) return 0;
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(id.data()), static_cast<uInt>(id.size())));
}

static int16_t TimeZoneBias() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC, so UTC+2 (7200) gives -120.
    return static_cast<int16_t>(-local.tm_gmtoff / 60);
}

static uint32_t ProcessorType() {
#if defined(__x86_64__)
    return 8664;
#elif defined(__i386__)
    return 586;
#elif defined(__aarch64__)
    return 12;
#else
    return 0;
#endif
}

static String OwnerName() {
    passwd* pw = getpwuid(getuid());
    if (!pw) return String();
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    std::string full = gecos.substr(0, gecos.find(','));
    if (!full.empty()) return String(full);
    return String(pw->pw_name ? pw->pw_name : "");
}

cMachineInfo cMachineInfo::Local() {
    cMachineInfo m;
    m.volumeSerial = MachineSerial();
    m.timeZoneBias = TimeZoneBias();
    m.processorType = ProcessorType();
    m.owner = OwnerName();
    return m;
}
