/*
 * Picks one notifier when the window is made: the bus notifier when the session bus has the
 * notification service registered, else a tray icon when a system tray exists, else one that does
 * nothing. Each real notifier turns a title and body into a popup shown for eight seconds.
 */
#include "ui/DesktopNotifier.h"

#ifdef MURMUR_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif
#include <QSystemTrayIcon>
#include <QVariantMap>
#include <QWidget>

namespace {

constexpr int kShowMs = 8000;

#ifdef MURMUR_HAVE_DBUS
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

class cBusNotifier : public cDesktopNotifier {
public:
    void Notify(const QString& title, const QString& body) override {
        // The arguments follow the freedesktop Notify order: application name, id to replace,
        // icon, summary, body, actions, hints and timeout in milliseconds.
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "Notify");
        // Notification servers may read markup in the body; a player's text
        // must show as written, never as markup or links.
        call << QStringLiteral("murmur") << replaces_ << QStringLiteral("murmur") << title << body.toHtmlEscaped()
             << QStringList() << QVariantMap{{"category", "im.received"}} << kShowMs;
        // Sent without waiting for the answer: the window never blocks on the bus.
        QDBusConnection::sessionBus().send(call);
    }

private:
    // Kept at 0, which asks the server for a new notification each time instead of replacing an
    // earlier one.
    uint replaces_ = 0;
};
#endif

class cTrayNotifier : public cDesktopNotifier {
public:
    explicit cTrayNotifier(QWidget* window) : tray_(window->windowIcon(), window) {}
    void Notify(const QString& title, const QString& body) override {
        // The tray icon, carrying the window's icon, becomes visible at the first notification.
        tray_.show();
        tray_.showMessage(title, body, QSystemTrayIcon::Information, kShowMs);
    }

private:
    QSystemTrayIcon tray_;
};

class cNoNotifier : public cDesktopNotifier {
public:
    void Notify(const QString&, const QString&) override {}
};

}  // namespace

std::unique_ptr<cDesktopNotifier> MakeDesktopNotifier(QWidget* window) {
#ifdef MURMUR_HAVE_DBUS
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService))
        return std::make_unique<cBusNotifier>();
#endif
    if (QSystemTrayIcon::isSystemTrayAvailable()) return std::make_unique<cTrayNotifier>(window);
    return std::make_unique<cNoNotifier>();
}
