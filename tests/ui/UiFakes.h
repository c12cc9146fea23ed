#pragma once
// Fakes and helpers shared by the widget tests.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

#include "chat/SessionEvents.h"
#include "chat/LineStore.h"
#include "game/Roster.h"
#include "config/Config.h"
#include "chat/Session.h"

Q_DECLARE_METATYPE(String)

namespace QTest {
template <>
inline char* toString(const String& s) {
    return qstrdup(s.c_str());
}
}  // namespace QTest

// Records what the window asks of the core; AddLine paints like the real
// core (the kind's colour slot, kinds above 9 in ClientColor).
class cFakeCore : public cSession {
public:
    struct Call {
        String what;  // "send", "echo", "command", "show", "get", "put", "ignore", "pignore", "submit"
        String line;
        String selected;
        bool operator==(const Call& o) const { return what == o.what && line == o.line && selected == o.selected; }
    };

    cFakeCore(cConfig& config, cSessionEvents& ui) : config_(config), ui_(ui) {}

    void Connect() override {
        ++connects;
        fd = nextFd;
        status.link = cSessionStatus::Link::Connecting;
        ui_.StatusChanged();
    }
    void Disconnect() override {
        ++disconnects;
        fd = -1;
        status.link = cSessionStatus::Link::Offline;
        ui_.StatusChanged();
    }
    bool LinkOpen() const override { return fd >= 0; }
    void Update() override { ++ticks; }
    void OnReadable() override { ++polls; }
    int Descriptor() const override { return fd; }
    // Keeps the window calling at the old 10 ms rhythm.
    uint32_t MsUntilDue() const override { return dueMs; }
    void AddLine(const String& text, uint16_t kind, bool newLine) override {
        const uint32_t colour = config_.Color(kind < 10 ? kind : 10);
        if (newLine) lines.Add(String(), 0, text, colour, kind);
        else lines.Continue(text, colour, kind);
        ui_.AppendText(text, colour, kind, newLine);
    }
    void ShowClientLine(const String& text) override {
        calls.push_back({"show", text, ""});
        AddLine(text, 10, true);
    }
    void SubmitLine(const String& line, const String& selected) override { calls.push_back({"submit", line, selected}); }
    bool RunClientCommand(const String& line, const String& selected) override {
        calls.push_back({"command", line, selected});
        return line.StartsWith("?help");
    }
    void QueueChatLine(const String& line, const String& selected, bool echo) override {
        calls.push_back({echo ? "echo" : "send", line, selected});
    }
    size_t OutgoingWaiting() const override { return 0; }
    size_t FlushOutgoing() override {
        calls.push_back({"flush", "", ""});
        return 0;
    }
    void GetFile(const String& path) override { calls.push_back({"get", path, ""}); }
    void PutFile(const String& path) override { calls.push_back({"put", path, ""}); }
    void ToggleTempIgnore(const String& name) override { calls.push_back({"ignore", name, ""}); }
    void TogglePermIgnore(const String& name) override { calls.push_back({"pignore", name, ""}); }
    const USERDATA* PlayerByName(const String& name) const override {
        auto it = players.find(name.ToLower());
        return it == players.end() ? nullptr : &it->second;
    }
    const cLineStore& Lines() const override { return lines; }
    cSessionStatus Status() const override { return status; }
    std::vector<String> CompletionNames() const override { return completion; }
    uint32_t SlotColour(int slot) const override { return config_.Color(slot); }

    std::vector<Call> calls;
    cSessionStatus status;
    std::vector<String> completion;
    uint32_t dueMs = 10;
    cLineStore lines;
    std::map<String, USERDATA> players;  // by lowercase name
    int connects = 0, disconnects = 0, ticks = 0, polls = 0;
    int fd = -1, nextFd = -1;

private:
    cConfig& config_;
    cSessionEvents& ui_;
};

// A configuration in a fresh temporary directory.
struct cTempConfig {
    QTemporaryDir dir;
    String path = String(QDir(dir.path()).absolutePath().toStdString() + "/");
    cConfig config{path};
};

// What a message box said.
struct cBoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int count = 0;
};

// Closes the next message boxes that open while `action` runs and reports
// the last one.
inline cBoxSeen CloseMessageBoxes(const std::function<void()>& action) {
    cBoxSeen seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                seen.title = box->windowTitle();
                seen.text = box->text();
                seen.icon = box->icon();
                ++seen.count;
                box->done(QMessageBox::Ok);
            }
        }
    });
    poll.start();
    action();
    QCoreApplication::processEvents();
    poll.stop();
    return seen;
}

// Runs `inside` once the next modal dialog is showing, then lets `action`
// (which opens it) return.
inline void WithNextDialog(const std::function<void()>& action, const std::function<void(QWidget*)>& inside) {
    bool done = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done) return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            done = true;
            inside(modal);
        }
    });
    poll.start();
    action();
    poll.stop();
}

// Opens a widget's context menu at `pos` and reports its items ("---" for a
// separator, a leading "-" for a greyed item); the menu is closed unchosen.
inline QStringList ContextMenuItems(QWidget* widget, const QPoint& pos) {
    QStringList items;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !items.isEmpty()) return;
        for (QAction* a : popup->actions())
            items << (a->isSeparator() ? QString("---") : (a->isEnabled() ? "" : "-") + a->text());
        popup->close();
    });
    poll.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    poll.stop();
    return items;
}
