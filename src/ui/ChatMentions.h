#pragma once
// Which shown lines concern the user: a line another player wrote that holds
// the user's own name as a word (a mention), and private messages to the
// user. Read from the line as it is shown, since that is all the view has.
// Qt-free.
#include <cstdint>

#include "platform/String.h"

struct cLineAuthor {
    bool known = false;  // the line shows who wrote it
    String name;
    String body;         // what they wrote
};

// "      NAME> text" (kinds 1-5), "      (NAME)>text" (kind 7),
// "N:NAME> text" (kind 9); anything else has no known author.
cLineAuthor AuthorOf(uint16_t kind, const String& text);

// `name` occurs in `text` in any letter case, not inside a longer word.
bool HoldsNameAsWord(const String& text, const String& name);

// A line of another player (kinds 1-5, 7, 9) that names the user.
bool IsMention(uint16_t kind, const String& text, const String& ownName);

// A private (kind 5) or remote private (kind 7) message from someone else.
bool IsPrivateToUser(uint16_t kind, const String& text, const String& ownName);
