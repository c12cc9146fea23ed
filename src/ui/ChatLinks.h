#pragma once
// Finds web links in a chat line so the view can make them clickable.
// Only web schemes are recognised (http, https, ftp, mailto, and "www."
// taken as http); other schemes stay plain text. Qt-free.
#include <cstddef>
#include <vector>

#include "platform/String.h"

struct cLinkRun {
    size_t start;
    size_t length;
    String href;  // the address to open
};

std::vector<cLinkRun> FindLinks(const String& text);
