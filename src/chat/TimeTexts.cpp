/*
 * Formats a broken-down local time into the three short texts with strftime into a 20-byte buffer;
 * LocalTime fills it with the thread-safe localtime_r.
 */
#include "chat/TimeTexts.h"

static String Picture(const char* format, const std::tm& local) {
    char buf[20];
    size_t n = std::strftime(buf, sizeof buf, format, &local);
    return String(buf, n);
}

String DateText(const std::tm& local) { return Picture("(%m-%d-%y)", local); }
String TimeText(const std::tm& local) { return Picture("[%H-%M]", local); }
String StampText(const std::tm& local) { return Picture("[%H:%M] ", local); }

std::tm LocalTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}
