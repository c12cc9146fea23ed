/*
 * Splits at the last colon: "zone:5000" gives host "zone" and port 5000, while port text must be
 * one to five digits with a value of 1..65535.
 */
#include "platform/HostPort.h"

bool SplitHostPort(const String& text, String& host, std::optional<uint16_t>& port) {
    port.reset();
    size_t colon = text.str().rfind(':');
    host = colon == std::string::npos ? text : text.Substring(0, colon);
    if (host.Empty()) return false;
    if (colon == std::string::npos) return true;
    String digits = text.Substring(colon + 1);
    if (!digits.IsNumber() || digits.Length() > 5) return false;
    uint32_t value = digits.ToUInt();
    if (value < 1 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}
