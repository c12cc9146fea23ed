#pragma once
// Every web address the program opens, in one table. Qt-free.
#include <cstddef>

struct cWebLink {
    int id;             // the menu command that opens it
    const char* label;  // the menu item's label
    const char* url;
};

// The 24 menu entries that open a web page: news sites, zone sites, the bug
// list, the bug report form and the server command reference.
const cWebLink* WebLinks(size_t& count);
// nullptr when the id opens no web page.
const cWebLink* FindWebLink(int id);

// The chat view's quotes item opens this page.
extern const char* const kQuotesPage;

// Links in chat and menu pages open only for these schemes (http, https,
// ftp, mailto); anything else a zone or player writes stays plain text.
bool IsWebScheme(const char* scheme);
