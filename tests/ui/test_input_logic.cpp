// The input box's rules without the widget: history, remote partners,
// preview colours, clipboard clean-up and the multi-line submit.
#include <QTest>

#include "UiFakes.h"
#include "config/Config.h"
#include "chat/InputLogic.h"

namespace {

// Takes the place of the chat client for SubmitInput. It records every call in order and treats a
// line that starts with "?" as a handled client command.
struct cRecorder : cSubmitTarget {
    struct Call {
        String what, line, selected;
    };
    std::vector<Call> calls;
    bool RunClientCommand(const String& line, const String& selected) override {
        calls.push_back({"command", line, selected});
        // Returning true marks the line as taken by a command, and the "client command first line"
        // row shows such a line is not echoed.
        return line.StartsWith("?");
    }
    void QueueChatLine(const String& line, const String& selected, bool echo) override {
        // Sent returns only the lines queued with echo set, which the submit rows compare against.
        calls.push_back({echo ? "echo" : "send", line, selected});
    }
    std::vector<String> Sent() const {
        std::vector<String> out;
        for (const Call& c : calls)
            if (c.what == "echo") out.push_back(c.line);
        return out;
    }
};

}  // namespace

class InputLogicTest : public QObject {
    Q_OBJECT
private slots:
    void historyKeepsTwentyNewestFirst() {
        cInputHistory history;
        for (int i = 1; i <= 21; ++i) history.Add(String::Format("line %d", i));
        QCOMPARE(history.Size(), size_t(20));
        QCOMPARE(history.Entry(0), String("line 21"));
        QCOMPARE(history.Entry(19), String("line 2"));  // line 1 pushed out
        history.Add("");
        QCOMPARE(history.Size(), size_t(20));           // empty lines are not kept
    }

    void historyUpStopsAtOldestAndDownEmpties() {
        cInputHistory history;
        history.Add("a");
        history.Add("b");
        // Up walks from the newest entry to the oldest and stops there. Down walks back, and going
        // past the newest gives empty text with the position at 0.
        QCOMPARE(history.Up(""), String("b"));
        QCOMPARE(history.Up("b"), String("a"));
        QCOMPARE(history.Up("a"), String("a"));  // past the oldest stays on it
        QCOMPARE(history.Down("a"), String("b"));
        QCOMPARE(history.Down("b"), String(""));
        QCOMPARE(history.Position(), size_t(0));
        QCOMPARE(history.Down(""), String(""));  // not below 0
    }

    void historyUpWithUnsentTextKeepsIt() {
        cInputHistory history;
        history.Add("old");
        // Unsent text in the box is stored as the newest entry and stays shown, so the next Up
        // reaches the older line.
        QCOMPARE(history.Up("typed"), String("typed"));  // stored as newest and still shown
        QCOMPARE(history.Size(), size_t(2));
        QCOMPARE(history.Up("typed"), String("old"));
    }

    void historyDownWithUnsentTextStoresAndEmpties() {
        cInputHistory history;
        history.Add("old");
        // Down with unsent text stores that text as entry 0 and empties the box.
        QCOMPARE(history.Down("typed"), String(""));
        QCOMPARE(history.Entry(0), String("typed"));
        QCOMPARE(history.Up(""), String("typed"));
    }

    void historyUpOnEmptyHistoryLeavesText() {
        cInputHistory history;
        // With no history, Up returns the text unchanged.
        QCOMPARE(history.Up(""), String(""));
    }

    void partnersMoveToFrontWithoutDuplicates() {
        cPartnerList partners;
        // After 22 adds the list holds 20 partners with :p21: first. Adding one that is already
        // there moves it to the front instead of adding a copy.
        for (int i = 0; i < 22; ++i) partners.Add(String::Format(":p%d:", i));
        QCOMPARE(partners.Size(), size_t(20));
        QCOMPARE(partners.Entry(0), String(":p21:"));
        partners.Add(":p10:");
        QCOMPARE(partners.Size(), size_t(20));
        QCOMPARE(partners.Entry(0), String(":p10:"));
        QCOMPARE(partners.Entry(1), String(":p21:"));
    }

    void preview_data() {
        QTest::addColumn<String>("text");
        QTest::addColumn<int>("slot");
        // Each row gives typed text and the colour slot its opening characters select. '"' selects
        // freq, '\'' team, '/' private and ';' channel, while "//" selects team. Colon text is
        // remote only with two or three colons, as in ":bob:hi" and ":bob:hi:"; one colon or four
        // colons stay public.
        QTest::newRow("public") << String("hello") << int(PublicColor);
        QTest::newRow("empty") << String("") << int(PublicColor);
        QTest::newRow("freq") << String("\"hi") << int(FreqColor);
        QTest::newRow("team") << String("'hi") << int(TeamColor);
        QTest::newRow("private") << String("/hi") << int(PrivateColor);
        QTest::newRow("lone slash") << String("/") << int(PrivateColor);
        QTest::newRow("two slashes") << String("//hi") << int(TeamColor);
        QTest::newRow("channel") << String(";hi") << int(ChannelColor);
        QTest::newRow("remote") << String(":bob:hi") << int(RemoteColor);
        QTest::newRow("remote three colons") << String(":bob:hi:") << int(RemoteColor);
        QTest::newRow("one colon") << String(":hi") << int(PublicColor);
        QTest::newRow("four colons") << String(":a:b:c:") << int(PublicColor);
    }
    void preview() {
        QFETCH(String, text);
        QFETCH(int, slot);
        cPartnerList partners;
        // A new partner list is empty, so no row gets its text replaced.
        cPreview p = PreviewFor(text, partners);
        QCOMPARE(p.slot, slot);
        QVERIFY(!p.replaced);
    }

    void doubleColonCyclesPartners() {
        cPartnerList partners;
        partners.Add(":ann:");
        partners.Add(":bob:");  // newest first: bob, ann
        // "::" is replaced with the newest partner and previews in the remote colour.
        cPreview p = PreviewFor("::", partners);
        QVERIFY(p.replaced);
        QCOMPARE(p.text, String(":bob:"));
        QCOMPARE(p.slot, int(RemoteColor));
        // One more ':' after the entry ends it in "::" again: the next partner.
        p = PreviewFor(":bob::", partners);
        QCOMPARE(p.text, String(":ann:"));
        p = PreviewFor(":ann::", partners);
        QCOMPARE(p.text, String(":bob:"));  // wraps
        // Anything else sends the cycle back to the start.
        PreviewFor("hello", partners);
        // Any other text resets the cycle index to 0.
        QCOMPARE(partners.CycleIndex(), size_t(0));
        // No partners: "::" stays as typed.
        cPartnerList none;
        // With no partners, "::" keeps its text but still previews in the remote colour.
        p = PreviewFor("::", none);
        QVERIFY(!p.replaced);
        QCOMPARE(p.slot, int(RemoteColor));
    }

    void cleanPaste_data() {
        QTest::addColumn<String>("clip");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<String>("result");
        // Each row gives clipboard text, whether CleanPaste reports it as multi-line, and the text
        // it leaves behind. A leading line break and a single trailing one are removed, and the
        // text counts as multi-line only when a break remains inside.
        QTest::newRow("plain") << String("hello") << false << String("hello");
        QTest::newRow("one line CRLF") << String("hello\r\n") << false << String("hello");
        QTest::newRow("leading CRLF") << String("\r\nhello") << false << String("hello");
        QTest::newRow("two lines CRLF") << String("a\r\nb\r\n") << true << String("a\r\nb");
        QTest::newRow("two lines LF") << String("a\nb\n") << true << String("a\nb");
        QTest::newRow("only one break stripped") << String("a\r\n\r\n") << true << String("a\r\n");
    }
    void cleanPaste() {
        QFETCH(String, clip);
        QFETCH(bool, multi);
        QFETCH(String, result);
        // CleanPaste edits clip in place and returns the multi-line flag.
        QCOMPARE(CleanPaste(clip), multi);
        QCOMPARE(clip, result);
    }

    void splitPastedLines_data() {
        QTest::addColumn<String>("text");
        QTest::addColumn<QStringList>("lines");
        // Text splits at CRLF, LF or a lone CR, and empty lines are dropped.
        QTest::newRow("crlf") << String("a\r\nb\r\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("lf") << String("a\nb") << QStringList{"a", "b"};
        // A lone CR does not swallow the next character, and an earlier LF is
        // not skipped for a later CR.
        QTest::newRow("lone cr") << String("a\rb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("lf before crlf") << String("a\nb\r\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines dropped") << String("a\r\n\r\nb") << QStringList{"a", "b"};
    }
    void splitPastedLines() {
        QFETCH(String, text);
        QFETCH(QStringList, lines);
        QStringList got;
        for (const String& s : SplitPastedLines(text)) got << QString::fromStdString(s.str());
        QCOMPARE(got, lines);
    }

    void submit_data() {
        QTest::addColumn<String>("first");
        QTest::addColumn<String>("pasted");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("historyAdds");
        // Each row gives the box's first line, the pasted lines, the lines echoed out, and how
        // many history entries result. A lone "/" is not sent itself but goes before each pasted
        // line. ":bob:" and "'go" are sent, and then ":bob:" or "'" goes before each pasted line.
        // A lone ":" or an empty box adds no prefix and no history entry. "?msgstats" is taken as
        // a command: it is not echoed, but it is still counted in history.
        QTest::newRow("plain first and lines") << String("hi") << String("a\r\nb") << QStringList{"hi", "a", "b"} << 1;
        QTest::newRow("lone slash prefixes") << String("/") << String("a\r\nb\r\nc")
                                             << QStringList{"/a", "/b", "/c"} << 0;
        QTest::newRow("team prefix sent too") << String("'go") << String("x\ny")
                                              << QStringList{"'go", "'x", "'y"} << 1;
        QTest::newRow("remote prefix") << String(":bob:") << String("x\ny")
                                       << QStringList{":bob:", ":bob:x", ":bob:y"} << 1;
        QTest::newRow("one colon is no prefix") << String(":") << String("x\ny") << QStringList{"x", "y"} << 0;
        QTest::newRow("empty box") << String("") << String("x\ny") << QStringList{"x", "y"} << 0;
        QTest::newRow("client command first line") << String("?msgstats") << String("x\ny")
                                                   << QStringList{"x", "y"} << 1;
    }
    void submit() {
        QFETCH(String, first);
        QFETCH(String, pasted);
        QFETCH(QStringList, sent);
        QFETCH(int, historyAdds);
        cRecorder target;
        cInputHistory history;
        // The selected name "Sel" must reach every call unchanged.
        SubmitInput(pasted, first, "Sel", history, target);
        QStringList got;
        for (const String& s : target.Sent()) got << QString::fromStdString(s.str());
        QCOMPARE(got, sent);
        QCOMPARE(int(history.Size()), historyAdds);
        for (const auto& call : target.calls) QCOMPARE(call.selected, String("Sel"));
        // Every line is offered to the client commands first.
        QVERIFY(target.calls.front().what == "command");
    }
};

QTEST_GUILESS_MAIN(InputLogicTest)
#include "test_input_logic.moc"
