#pragma once
// The file choosers of "Send File" and "Recieve File": full path, or empty
// when cancelled. Both start in the program directory.
#include "platform/String.h"

class QWidget;

String ChooseFileToSend(QWidget* parent, const String& directory);
String ChooseFileToReceive(QWidget* parent, const String& directory);
