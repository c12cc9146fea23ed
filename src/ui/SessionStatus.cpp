/*
 * Builds the window title and the status bar's session text from one cSessionStatus snapshot,
 * turning zone, arena and player names into Qt text through ToQt. LoggedIn groups the two link
 * states in which the arena, the player count and the lag mean something, and both functions use
 * it, so the title and the status bar agree on when those parts appear.
 */
#include "ui/SessionStatus.h"

#include <QStringList>

#include "ui/QtText.h"
#include "ui/UiIds.h"

namespace {

// Offline and Connecting are the other states; neither counts.
bool LoggedIn(const cSessionStatus& status) {
    return status.link == cSessionStatus::Link::LoggedIn || status.link == cSessionStatus::Link::InArena;
}

}  // namespace

QString WindowTitleFor(const cSessionStatus& status) {
    if (!LoggedIn(status)) return QString::fromLatin1(ui::kWindowTitle);
    QStringList parts;
    // Empty parts are skipped rather than left as a doubled separator: no arena gives "NAME - ZONE
    // - Murmur".
    for (const String* part : {&status.name, &status.arena, &status.zone})
        if (!part->Empty()) parts << ToQt(*part);
    parts << QStringLiteral("Murmur");
    return parts.join(QStringLiteral(" - "));
}

QString StatusTextFor(const cSessionStatus& status) {
    QStringList parts;
    switch (status.link) {
    case cSessionStatus::Link::Offline: parts << QStringLiteral("Not connected"); break;
    case cSessionStatus::Link::Connecting:
        // A zone that does not answer: the attempts count up.
        parts << (status.attempts > 1 ? QStringLiteral("Connecting (attempt %1)").arg(status.attempts)
                                      : QStringLiteral("Connecting"));
        break;
    case cSessionStatus::Link::LoggedIn: parts << QStringLiteral("Logged in"); break;
    case cSessionStatus::Link::InArena: parts << QStringLiteral("Connected"); break;
    }
    if (!status.zone.Empty()) parts << ToQt(status.zone);
    if (LoggedIn(status)) {
        if (!status.arena.Empty()) parts << QStringLiteral("arena %1").arg(ToQt(status.arena));
        // Only exactly one player takes the singular; zero gives "0 players".
        parts << (status.players == 1 ? QStringLiteral("1 player") : QStringLiteral("%1 players").arg(status.players));
        // A negative lag is left out.
        if (status.lagMs >= 0) parts << QStringLiteral("lag %1 ms").arg(status.lagMs);
    }
    // Shown in every link state, offline included, whenever lines are queued.
    if (status.waiting > 0) parts << QStringLiteral("%1 waiting to be sent").arg(status.waiting);
    return parts.join(QStringLiteral(" | "));
}
