#pragma once
// The three short time texts: the "<date>" and "<time>" keywords of the
// auto-commands, and the time stamp in front of chat lines.
#include <ctime>

#include "platform/String.h"

String DateText(const std::tm& local);   // "(MM-dd-yy)"
String TimeText(const std::tm& local);   // "[HH-mm]"
String StampText(const std::tm& local);  // "[HH:mm] "
std::tm LocalTime(std::time_t t);
