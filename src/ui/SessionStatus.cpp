#include "ui/SessionStatus.h"

#include <QStringList>

#include "ui/QtText.h"
#include "ui/UiIds.h"

QString WindowTitleFor(const cSessionStatus& status) {
    if (status.link != cSessionStatus::Link::Connected) return QString::fromLatin1(ui::kWindowTitle);
    QStringList parts;
    for (const String* part : {&status.name, &status.arena, &status.zone})
        if (!part->Empty()) parts << ToQt(*part);
    parts << QStringLiteral("Murmur");
    return parts.join(QStringLiteral(" - "));
}

QString StatusTextFor(const cSessionStatus& status) {
    QStringList parts;
    switch (status.link) {
    case cSessionStatus::Link::Offline: parts << QStringLiteral("Not connected"); break;
    case cSessionStatus::Link::Connecting: parts << QStringLiteral("Connecting"); break;
    case cSessionStatus::Link::Connected: parts << QStringLiteral("Connected"); break;
    }
    if (!status.zone.Empty()) parts << ToQt(status.zone);
    if (!status.arena.Empty()) parts << QStringLiteral("arena %1").arg(ToQt(status.arena));
    if (status.players >= 0) parts << (status.players == 1 ? QStringLiteral("1 player") : QStringLiteral("%1 players").arg(status.players));
    if (status.lagMs >= 0) parts << QStringLiteral("lag %1 ms").arg(status.lagMs);
    if (status.waitingLines > 0) parts << QStringLiteral("%1 waiting to be sent").arg(status.waitingLines);
    return parts.join(QStringLiteral(" | "));
}
