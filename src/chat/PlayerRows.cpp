/*
 * Keeps a flat, sorted list of rows for the player list. Each frequency in use has one heading row
 * that carries its player count, followed by its players sorted by name. The own frequency's group
 * comes first, then the others by frequency number. Adding, removing and changing frequency keep
 * headings and counts in step: a heading is created on first use and erased once no player row has
 * its frequency. Colours follow ownFreq_, so changing the own player or its frequency recolours
 * every player row.
 */
#include "chat/PlayerRows.h"

#include <algorithm>

// "Channel: % 4u": the blank flag means nothing for an unsigned number, so
// the field is the frequency right-aligned in four places.
String cPlayerRows::HeadingText(uint32_t freq) { return String::Format("Channel: %4u", freq); }

String cPlayerRows::DisplayText(size_t i) const {
    const cPlayerRow& row = rows_[i];
    if (!row.heading) return row.text;
    // For example, three players on frequency 5 give "Channel:    5    (3)".
    return String::Format("%s    (%u)", row.text.c_str(), static_cast<unsigned>(row.count));
}

uint32_t cPlayerRows::PlayerColour(uint32_t freq) const {
    return freq == ownFreq_ ? kOwnFreqColour : kOtherFreqColour;
}

int cPlayerRows::FindPlayer(const String& name) const {
    // A linear scan that returns the first match, so a repeated name always finds its first row.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].heading && rows_[i].text == name) return static_cast<int>(i);
    return -1;
}

int cPlayerRows::FindHeading(uint32_t freq) const {
    // Headings are matched by their text, so this relies on the same HeadingText that
    // EnsureHeading stores.
    const String text = HeadingText(freq);
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].heading && rows_[i].text == text) return static_cast<int>(i);
    return -1;
}

void cPlayerRows::EnsureHeading(uint32_t freq) {
    if (FindHeading(freq) >= 0) return;
    cPlayerRow heading;
    heading.text = HeadingText(freq);
    heading.freq = freq;
    heading.colour = kHeadingColour;
    heading.heading = true;
    // The heading is appended at the end; AddPlayer and ChangeFreq sort afterwards to move it into
    // place.
    rows_.push_back(heading);
}

void cPlayerRows::DropHeadingIfEmpty(uint32_t freq) {
    // A heading is erased only when no player row has its frequency; its count is not consulted.
    bool anyLeft = std::any_of(rows_.begin(), rows_.end(),
                               [&](const cPlayerRow& r) { return !r.heading && r.freq == freq; });
    if (anyLeft) return;
    int heading = FindHeading(freq);
    if (heading >= 0) rows_.erase(rows_.begin() + heading);
}

// Names are not checked for repeats: a second row with the same name is added, and it counts under
// its heading. The method always returns true.
bool cPlayerRows::AddPlayer(const String& name, uint32_t freq, bool spectator) {
    EnsureHeading(freq);
    cPlayerRow row;
    row.text = name;
    row.freq = freq;
    row.colour = PlayerColour(freq);
    row.spectator = spectator;
    rows_.push_back(row);
    // The heading is looked up after push_back, since EnsureHeading may have just added it.
    rows_[FindHeading(freq)].count++;
    Sort();
    return true;
}

bool cPlayerRows::RemovePlayer(const String& name) {
    int i = FindPlayer(name);
    if (i < 0) return false;
    uint32_t freq = rows_[i].freq;
    rows_.erase(rows_.begin() + i);
    int heading = FindHeading(freq);
    // The count never goes below zero.
    if (heading >= 0 && rows_[heading].count > 0) rows_[heading].count--;
    DropHeadingIfEmpty(freq);
    return true;
}

bool cPlayerRows::ChangeFreq(const String& name, uint32_t freq) {
    // The row is looked up first so an unknown name leaves no empty heading.
    if (FindPlayer(name) < 0) return false;
    EnsureHeading(freq);
    // The row is fetched again because EnsureHeading's push_back may reallocate, which would leave
    // a reference taken earlier dangling.
    cPlayerRow& row = rows_[FindPlayer(name)];
    uint32_t old = row.freq;
    row.freq = freq;
    row.colour = PlayerColour(freq);
    if (name == ownName_) {
        ownFreq_ = freq;
        Recolour();
    }
    int oldHeading = FindHeading(old);
    if (oldHeading >= 0 && rows_[oldHeading].count > 0) rows_[oldHeading].count--;
    rows_[FindHeading(freq)].count++;
    Sort();
    // If freq equals old, the count goes down and back up, and the heading stays because the row
    // is still there.
    DropHeadingIfEmpty(old);
    return true;
}

bool cPlayerRows::SetIcon(const String& name, bool spectator) {
    int i = FindPlayer(name);
    if (i < 0) return false;
    rows_[i].spectator = spectator;
    return true;
}

void cPlayerRows::SetOwnPlayer(const String& name, uint32_t freq) {
    ownName_ = name;
    ownFreq_ = freq;
    Recolour();
    Sort();
}

void cPlayerRows::Recolour() {
    for (cPlayerRow& row : rows_)
        if (!row.heading) row.colour = PlayerColour(row.freq);
}

void cPlayerRows::Sort() {
    const uint32_t own = ownFreq_;
    // Within the own frequency's group, then by frequency number, the heading comes before its
    // players, which follow by name. For example, with own frequency 2 and players on frequencies
    // 0 and 2: heading 2, its players, heading 0, its players. The sort is stable, so equal rows
    // keep their order.
    std::stable_sort(rows_.begin(), rows_.end(), [own](const cPlayerRow& a, const cPlayerRow& b) {
        bool aOwn = a.freq == own, bOwn = b.freq == own;
        if (aOwn != bOwn) return aOwn;
        if (a.freq != b.freq) return a.freq < b.freq;
        if (a.heading != b.heading) return a.heading;
        return a.text < b.text;
    });
}

int cPlayerRows::Previous(int from) const {
    int i = from - 1;
    // At most one heading is skipped. From row 1 under a heading at row 0, i becomes -1 and from
    // is returned.
    if (i >= 0 && rows_[i].heading) --i;
    return i >= 0 ? i : from;
}

int cPlayerRows::Next(int from) const {
    int i = from + 1;
    const int n = static_cast<int>(rows_.size());
    // Same rule downward: a heading in the last row leaves from unchanged.
    if (i < n && rows_[i].heading) ++i;
    return i < n ? i : from;
}
