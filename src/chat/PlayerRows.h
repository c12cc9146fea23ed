#pragma once
// The rows of the player list without the widget: players grouped by
// frequency under heading rows, the own frequency first. Qt-free.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/String.h"

// Row colours, 0x00BBGGRR: headings white, the own frequency yellow, the others light blue.
inline constexpr uint32_t kHeadingColour = 0x00FFFFFF;
inline constexpr uint32_t kOwnFreqColour = 0x0000FFFF;
inline constexpr uint32_t kOtherFreqColour = 0x00FFA0A0;

struct cPlayerRow {
    String text;            // the player's name or the heading text
    uint32_t freq = 0;
    uint32_t colour = 0;    // 0x00BBGGRR
    bool heading = false;
    bool spectator = false; // picks the icon of a player row
    uint16_t count = 0;     // players under a heading
};

class cPlayerRows {
public:
    // "Channel: % 4u"
    static String HeadingText(uint32_t freq);

    bool AddPlayer(const String& name, uint32_t freq, bool spectator);
    bool RemovePlayer(const String& name);
    bool ChangeFreq(const String& name, uint32_t freq);
    bool SetIcon(const String& name, bool spectator);
    void SetOwnPlayer(const String& name, uint32_t freq);
    void Clear() { rows_.clear(); }

    size_t Size() const { return rows_.size(); }
    const cPlayerRow& Row(size_t i) const { return rows_[i]; }
    // What the row shows: the name, or "%s    (%u)" for a heading.
    String DisplayText(size_t i) const;
    // -1 when absent; names compare exactly.
    int FindPlayer(const String& name) const;
    int FindHeading(uint32_t freq) const;
    // Page Up / Page Down: one row up or down, a heading skipped; from stays
    // when there is nowhere to go.
    int Previous(int from) const;
    int Next(int from) const;

    const String& OwnName() const { return ownName_; }
    uint32_t OwnFreq() const { return ownFreq_; }

private:
    uint32_t PlayerColour(uint32_t freq) const;
    void EnsureHeading(uint32_t freq);
    void DropHeadingIfEmpty(uint32_t freq);
    void Recolour();
    void Sort();

    std::vector<cPlayerRow> rows_;
    String ownName_;
    uint32_t ownFreq_ = 0;
};
