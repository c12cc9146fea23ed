// The chat view over a line store: batches, the newest line on the bottom
// edge, following and staying put, trimming, layouts only for what shows,
// selection that stays as made, colours, hanging indent, links, highlight,
// the unread marker and find.
#include <QClipboard>
#include <QDesktopServices>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "UiFakes.h"
#include "ui/ChatLinks.h"
#include "ui/ChatView.h"
#include "ui/UiIds.h"

namespace {

// Registered as the URL handler, it records each URL the view opens, so no browser is started.
class cUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

// A shown view of 400x300 over a store of its own.
struct cViewFixture {
    cLineStore store;
    QWidget holder;
    cUIChatView* view;

    // A bound smaller than kMaxCharacters makes the store trim old lines sooner.
    explicit cViewFixture(size_t bound = cLineStore::kMaxCharacters) : store(bound) {
        holder.resize(400, 300);
        view = new cUIChatView(&holder);
        view->SetStore(&store);
        view->setGeometry(0, 0, 400, 300);
        // A set font and size keep the pixel positions the tests use from depending on the desktop
        // default.
        QFont font("DejaVu Sans");
        font.setPointSize(10);
        view->SetChatFont(font);
        holder.show();
    }
    // Stamps are always white and lines use kind 2. LinesChanged only notifies the view, which
    // lays out on its next refresh.
    void Add(const String& text, uint32_t colour = 0x00FFFFFF, const String& stamp = String()) {
        store.Add(stamp, 0x00FFFFFF, text, colour, 2);
        view->LinesChanged();
    }
    // The final Refresh lays the batch out at once instead of waiting for the scheduled refresh.
    void AddMany(int count, const char* format = "line %d") {
        for (int i = 0; i < count; ++i) Add(String::Format(format, i));
        view->Refresh();
    }
    // Serial of the first placed line, which is used to tell whether the view moved.
    uint64_t TopSerial() { return view->PlacedLines().front().serial; }
    int ViewHeight() const { return view->viewport()->height(); }
    // Pixels of exactly this colour inside a rectangle of the viewport.
    int CountColour(const QRect& rect, const QColor& colour) {
        // The viewport is rendered off-screen. Only exact colour matches count, so checks ask for
        // more than zero, not for a full area.
        const QImage image = view->viewport()->grab().toImage();
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.rect().contains(x, y) && QColor(image.pixel(x, y)) == colour) ++n;
        return n;
    }
};

// Notes the rectangles the viewport is asked to paint.
class cPaintRects : public QObject {
public:
    QList<QRect> rects;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) rects << static_cast<QPaintEvent*>(event)->rect();
        // Returning false lets each paint go through after it is noted.
        return false;
    }
};

}  // namespace

class ChatViewTest : public QObject {
    Q_OBJECT
private slots:
    void linesOfOnePassAreDrawnTogether() {
        cViewFixture f;
        f.view->Refresh();
        // The spy starts after the first refresh, so it sees only the burst.
        QSignalSpy added(f.view, &cUIChatView::LinesAdded);
        for (int i = 0; i < 50; ++i) f.Add(String::Format("burst %d", i));
        // Nothing is laid out per line: the lines wait for the one refresh.
        QVERIFY(f.view->RefreshPending());
        // Fifty adds leave a refresh pending and no layouts made.
        QCOMPARE(f.view->CachedLayouts(), size_t(0));
        QVERIFY(added.wait(1000));
        // The whole burst produces one LinesAdded signal whose argument is serial 0, the first
        // added line.
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.front().front().value<uint64_t>(), uint64_t(0));
        QCOMPARE(f.view->PlacedLines().back().serial, uint64_t(49));
    }

    void newestLineSitsOnTheBottomEdge() {
        cViewFixture f;
        f.AddMany(2);
        const auto placed = f.view->PlacedLines();
        QCOMPARE(placed.size(), size_t(2));
        // Two short lines end at the viewport's bottom edge, with empty room above and nothing to
        // scroll.
        QCOMPARE(placed.back().top + placed.back().height, f.ViewHeight());
        QVERIFY(placed.front().top > 0);  // room above, as if padded
        QCOMPARE(f.view->verticalScrollBar()->maximum(), 0);
    }

    void followsTheEndUnlessScrolledUp() {
        cViewFixture f;
        f.AddMany(200);
        QScrollBar* bar = f.view->verticalScrollBar();
        QVERIFY(f.view->IsAtEnd());
        QCOMPARE(bar->value(), bar->maximum());
        // Halfway up, the view no longer follows, and twenty new lines leave its top line where it
        // was.
        bar->setValue(bar->maximum() / 2);
        QVERIFY(!f.view->IsAtEnd());
        const uint64_t top = f.TopSerial();
        f.AddMany(20, "new %d");
        QCOMPARE(f.TopSerial(), top);
        // Moving back to the end resumes following, so the newest line is on the bottom edge
        // again.
        bar->setValue(bar->maximum());
        QVERIFY(f.view->IsAtEnd());
        f.AddMany(1, "newest");
        const auto placed = f.view->PlacedLines();
        QCOMPARE(placed.back().serial, f.store.Newest().serial);
        QCOMPARE(placed.back().top + placed.back().height, f.ViewHeight());
    }

    void scrolledUpViewKeepsItsLinesWhileTheStoreTrims() {
        // With a 3000-character store, 150 lines of over thirty characters each force trimming.
        cViewFixture f(3000);
        f.AddMany(150, "%05d some words to fill the line");
        QVERIFY(f.store.FirstSerial() > 0);  // the store trims
        // The view is scrolled to 40 lines below the oldest kept line, then more lines arrive.
        f.view->ScrollToLine(f.store.FirstSerial() + 40);
        const uint64_t top = f.TopSerial();
        f.AddMany(30, "more %d");
        QCOMPARE(f.TopSerial(), top);
        // A top line that is trimmed away leaves the view on the oldest line.
        f.AddMany(200, "%05d flood to push the top out");
        QCOMPARE(f.TopSerial(), f.store.FirstSerial());
    }

    // What the window shows after new lines equals a page drawn afresh,
    // whether the old lines' pixels were moved up (a few new lines while
    // following) or the page was drawn again (a continued line, a page of
    // new lines).
    void newLinesMoveThePageUpAndDrawOnlyTheirStrip() {
        const struct {
            const char* name;
            int newLines;
            bool continueNewest;
            bool strip;
        } cases[] = {
            {"two new lines", 2, false, true},
            {"the newest line continued", 0, true, false},
            {"more than a page", 40, false, false},
        };
        for (const auto& c : cases) {
            cViewFixture f;
            // Waiting until the window is exposed makes the screen grab below read real pixels.
            QVERIFY(QTest::qWaitForWindowExposed(&f.holder));
            f.AddMany(40, "old line %d, long enough to wrap at this width: the quick brown fox jumps over it");
            QCoreApplication::processEvents();
            // One more line after the scroll bar appears, so the page width no longer changes
            // during the measured step.
            f.AddMany(1, "the scroll bar has come: the page is as wide as it stays");
            QCoreApplication::processEvents();
            cPaintRects paints;
            // The filter is installed after setup, so only paints caused by the new lines are
            // recorded.
            f.view->viewport()->installEventFilter(&paints);
            for (int i = 0; i < c.newLines; ++i) f.Add(String::Format("new line %d", i), 0x0000FF00);
            if (c.continueNewest) {
                f.store.Continue(" and more", 0x0000FFFF, 2);
                f.view->LinesChanged();
            }
            f.view->Refresh();
            QCoreApplication::processEvents();
            QVERIFY2(!paints.rects.isEmpty(), c.name);
            // A last paint shorter than the viewport means only the new strip was drawn. The cases
            // expect this for two new lines, and a full repaint for a continued newest line or a
            // page of new lines.
            const bool strip = paints.rects.back().height() < f.ViewHeight();
            QVERIFY2(strip == c.strip, c.name);

            const QPoint at = f.view->viewport()->mapTo(&f.holder, QPoint(0, 0));
            const QImage onScreen = f.holder.screen()
                                        ->grabWindow(f.holder.winId(), at.x(), at.y(), f.view->viewport()->width(),
                                                     f.ViewHeight())
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32);
            const QImage afresh = f.view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The window's pixels must match a fresh render, so moving the page up left no stale
            // pixels.
            QVERIFY2(onScreen == afresh, c.name);
        }
    }

    void onlyLinesOnScreenAreLaidOut() {
        cViewFixture f;
        f.AddMany(2000, "%d a line of chat with a few words in it");
        f.view->viewport()->repaint();
        const size_t shown = f.view->PlacedLines().size();
        // Of 2000 lines, only a page of between 5 and 40 is placed.
        QVERIFY(shown > 5 && shown < 40);
        // The visible page (and a few spares), not the store's hundreds of lines.
        QVERIFY2(f.view->CachedLayouts() < shown + 300, qPrintable(QString::number(f.view->CachedLayouts())));
        // The layout cache stays far below the store's size.
        QVERIFY(f.store.Size() > f.view->CachedLayouts());
    }

    void selectionStaysAsMadeWhileLinesArrive() {
        cViewFixture f;
        f.AddMany(5, "line %d of five");
        const auto placed = f.view->PlacedLines();
        const auto& last = placed.back();
        // Drag from the start of the next-to-last line into the last one.
        const QPoint from(3, placed[placed.size() - 2].top + 2);
        const QRect fifth = f.view->CharacterRect(last.serial, 6);
        QTest::mousePress(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(f.view->viewport(), fifth.center());
        QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, fifth.center());
        const QString selected = f.view->SelectedText();
        QVERIFY2(selected.startsWith("line 3 of five\nline 4"), qPrintable(selected));
        f.AddMany(30, "arriving %d");
        // Thirty arriving lines leave the selected text unchanged.
        QCOMPARE(f.view->SelectedText(), selected);
        f.view->Copy();
        QCOMPARE(QApplication::clipboard()->text(), selected);
        f.view->SelectAll();
        // Select All spans from the first line of the store to the last.
        QVERIFY(f.view->SelectedText().startsWith("line 0 of five\n"));
        QVERIFY(f.view->SelectedText().endsWith("arriving 29"));
    }

    void stampAndTextInTheirColoursWithHangingIndent() {
        cViewFixture f;
        // 60 w's, a blank and 60 v's cannot fit the 400-pixel view, so the line wraps.
        const String words = String(std::string(60, 'w')) + String(" ") + String(std::string(60, 'v'));
        f.Add(words, 0x0000FF00, "[12:34] ");
        f.view->Refresh();
        const auto line = f.view->PlacedLines().back();
        // Offset 1 lies in the eight-character stamp and offset 9 in the text. 0x0000FF00 is
        // stored as BBGGRR, so it shows as (0, 255, 0).
        const QRect stamp = f.view->CharacterRect(line.serial, 1);
        const QRect text = f.view->CharacterRect(line.serial, 9);
        QVERIFY(f.CountColour(stamp, Qt::white) > 0);
        QCOMPARE(f.CountColour(stamp, QColor(0, 255, 0)), 0);
        QVERIFY(f.CountColour(text, QColor(0, 255, 0)) > 0);
        // The wrapped part starts 500 twips in.
        const QRect wrapped = f.view->CharacterRect(line.serial, 8 + 61 + 5);
        QVERIFY(wrapped.top() > text.top());
        // Twips are 1/1440 inch, so the indent in pixels is the twips over 1440 times the DPI.
        const int indent = int(ui::kHangingIndentTwips / 1440.0 * f.view->logicalDpiX());
        QVERIFY2(wrapped.left() >= indent, qPrintable(QString::number(wrapped.left())));
    }

    void mentionsOnTheHighlightColourAndTheUnreadMarker() {
        cViewFixture f;
        f.view->SetHighlighter([](const cChatLine& l) { return l.text.Find(String("Me")) != String::npos; });
        f.view->SetHighlightColour(QColor(0, 0, 200));
        f.AddMany(3, "plain %d");
        // The next serial is that of "hello Me", so the marker goes above it.
        f.view->MarkUnreadFrom(f.store.NextSerial());
        f.Add("hello Me");
        f.Add("after");
        f.view->Refresh();
        const auto placed = f.view->PlacedLines();
        const auto& mention = placed[placed.size() - 2];
        // A 10-pixel band near the right edge, kept 2 pixels inside the line's height, must show
        // the highlight colour on the mention and not on the plain line before it.
        const QRect band(f.view->viewport()->width() - 20, mention.top + 2, 10, mention.height - 4);
        QVERIFY(f.CountColour(band, QColor(0, 0, 200)) > 0);
        const auto& plain = placed[placed.size() - 3];
        QCOMPARE(f.CountColour(QRect(band.left(), plain.top + 2, 10, plain.height - 4), QColor(0, 0, 200)), 0);
        // The marker runs across the top of the first unread line.
        QVERIFY(f.CountColour(QRect(0, mention.top - 1, 30, 3), QColor(0xD0, 0x30, 0x30)) > 10);
    }

    void findHighlightsAndScrollsToMatches() {
        cViewFixture f;
        f.Add("needle at the start");
        f.AddMany(300, "hay %d");
        f.Add("a NEEDLE near the end");
        f.view->Refresh();
        // The match ignores case, so "needle" and "NEEDLE" give two matches.
        QCOMPARE(f.view->SetFindText("needle"), 2);
        // FindNext(true) searches backward, so from no match it starts at the newest.
        QVERIFY(f.view->FindNext(true));  // previous from nothing: the newest match
        cUIChatView::cTextPoint at;
        QVERIFY(f.view->CurrentMatch(at));
        QCOMPARE(at.serial, f.store.Newest().serial);
        // "NEEDLE" starts at offset 2 in "a NEEDLE near the end".
        QCOMPARE(at.offset, 2);
        QVERIFY(f.view->FindNext(true));
        QVERIFY(f.view->CurrentMatch(at));
        // The next backward step wraps to serial 0, the first line added, and scrolls it into view
        // with the find colour.
        QCOMPARE(at.serial, uint64_t(0));
        bool shown = false;
        for (const auto& p : f.view->PlacedLines()) shown |= p.serial == 0 && p.top >= 0;
        QVERIFY(shown);
        QVERIFY(f.CountColour(f.view->CharacterRect(0, 1), QColor(0xFF, 0xC0, 0x00)) > 0);
        QCOMPARE(f.view->SetFindText("absent"), 0);
        // With no matches, FindNext finds nothing.
        QVERIFY(!f.view->FindNext(false));
    }

    void findLinks_data() {
        QTest::addColumn<String>("text");
        QTest::addColumn<QStringList>("hrefs");
        QTest::newRow("http") << String("see http://a.example/x.") << QStringList{"http://a.example/x"};
        QTest::newRow("https and www") << String("https://b.example www.c.example")
                                       << QStringList{"https://b.example", "http://www.c.example"};
        QTest::newRow("ftp mailto") << String("ftp://f.example mailto:me@x.example")
                                    << QStringList{"ftp://f.example", "mailto:me@x.example"};
        QTest::newRow("other schemes stay text")
            << String("javascript:alert(1) file:///etc/passwd smb://host/x") << QStringList{};
        QTest::newRow("inside a word") << String("xhttp://no.example") << QStringList{};
        QTest::newRow("bare prefix") << String("http:// www.") << QStringList{};
    }
    void findLinks() {
        QFETCH(String, text);
        QFETCH(QStringList, hrefs);
        QStringList got;
        for (const cLinkRun& link : FindLinks(text)) got << QString::fromStdString(link.href.str());
        QCOMPARE(got, hrefs);
    }

    void linksOpenOnlyWebSchemesAndGiveTheFocusBack() {
        cUrlCatcher catcher;
        // Every scheme gets a handler, so any attempt to open one would be recorded.
        for (const char* scheme : {"http", "https", "ftp", "mailto", "file", "javascript"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
        cViewFixture f;
        bool focusWanted = false;
        QObject::connect(f.view, &cUIChatView::FocusInputWanted, [&] { focusWanted = true; });
        f.Add("go to https://x.example/page now", 0x0000FF00, "[01:02] ");
        f.Add("and file:///etc/passwd too");
        f.view->Refresh();
        const auto placed = f.view->PlacedLines();
        const uint64_t withLink = placed[placed.size() - 2].serial;
        const QPoint onLink = f.view->CharacterRect(withLink, 8 + 10).center();
        QCOMPARE(f.view->LinkAt(onLink), QString("https://x.example/page"));
        QCOMPARE(f.view->LinkAt(f.view->CharacterRect(withLink, 8 + 2).center()), QString());
        QCOMPARE(f.view->LinkAt(f.view->CharacterRect(placed.back().serial, 10).center()), QString());
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
        // Clicking a link asks for the input to get the focus back.
        QVERIFY(focusWanted);
        QVERIFY(!cUIChatView::OpenWebLink(QUrl("file:///etc/passwd")));
        QVERIFY(!cUIChatView::OpenWebLink(QUrl("javascript:alert(1)")));
        // Only the https link reached a handler.
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl("https://x.example/page")}));
        for (const char* scheme : {"http", "https", "ftp", "mailto", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void windows1252TextShowsItsCharacters() {
        cLineStore store;
        store.Add(String(), 0, String("\x80 \x93quoted\x94 \x97 caf\xe9"), 0x00FFFFFF, 2);
        // The bytes are read as Windows-1252, so 0x80, 0x93, 0x94, 0x97 and 0xE9 show as the
        // characters expected here.
        QCOMPARE(cUIChatView::ShownText(store.Newest()), QString::fromUtf8("€ “quoted” — café"));
    }
};

// Creates the application and runs each private slot of ChatViewTest as a test, with findLinks run
// once per row of its data.
QTEST_MAIN(ChatViewTest)
#include "test_chat_view.moc"
