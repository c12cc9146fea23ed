#pragma once
// Desktop notifications for a mention or a private message while the window
// is not active: the freedesktop notification service over the session bus
// where there is one, else a message from a tray icon where there is a tray,
// else nothing (the urgency hint still marks the window).
#include <QString>
#include <memory>

class QWidget;

class cDesktopNotifier {
public:
    virtual ~cDesktopNotifier() = default;
    // The body is what someone wrote: it is shown as plain text.
    virtual void Notify(const QString& title, const QString& body) = 0;
};

std::unique_ptr<cDesktopNotifier> MakeDesktopNotifier(QWidget* window);
