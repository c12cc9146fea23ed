// The chat view: coloured runs with their kinds, new line or continuation,
// trimming, scrolling, links and the line read-back of "?logbuffer".
#include <QDesktopServices>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "UiFakes.h"
#include "ui/ChatLinks.h"
#include "ui/ChatView.h"
#include "ui/UiIds.h"

namespace {

// Catches the links the view hands to the desktop.
class cUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

cUIChatView* MakeView(QWidget*& holder) {
    holder = new QWidget;
    holder->resize(400, 300);
    auto* view = new cUIChatView(holder);
    view->setGeometry(0, 0, 400, 300);
    holder->show();
    return view;
}

}  // namespace

class ChatViewTest : public QObject {
    Q_OBJECT
private slots:
    void appendKeepsColourAndKindPerRun() {
        cUIChatView view;
        view.Append("public", 0x00FFA0A0, 2, true);
        view.Append(" more", 0x0000FFFF, 3, false);  // continues the line
        view.Append("next", 0x000000FF, 6, true);
        const size_t n = view.LineCount();
        QCOMPARE(view.LineText(n - 2), String("public more"));
        QCOMPARE(view.LineText(n - 1), String("next"));
        QCOMPARE(view.ColourAt(n - 2, 0), 0x00FFA0A0u);
        QCOMPARE(view.KindAt(n - 2, 0), uint16_t(2));
        QCOMPARE(view.ColourAt(n - 2, 7), 0x0000FFFFu);
        QCOMPARE(view.KindAt(n - 2, 7), uint16_t(3));
        QCOMPARE(view.ColourAt(n - 1, 0), 0x000000FFu);
        QCOMPARE(view.LineColour(n - 1), 0x000000FFu);
    }

    void lineColourSkipsTimeStamp() {
        cUIChatView view;
        view.Append("[12:34] ", 0x00FFFFFF, 10, true);
        view.Append("team talk", 0x0000FFFF, 3, false);
        const size_t last = view.LineCount() - 1;
        QCOMPARE(view.LineText(last), String("[12:34] team talk"));
        QCOMPARE(view.ColourAt(last, 0), 0x00FFFFFFu);
        QCOMPARE(view.LineColour(last), 0x0000FFFFu);
    }

    void lineBreaksInsideAPieceStayOnOneLine() {
        cUIChatView view;
        const size_t before = view.LineCount();
        view.Append("a\r\nb", 0x00FFFFFF, 10, true);
        QCOMPARE(view.LineCount(), before + 1);
    }

    void trimsOldestLinePastLimit() {
        cUIChatView view;
        const String line(std::string(99, 'x'));
        view.Append("first line", 0x00FFFFFF, 10, true);
        for (int i = 0; i < 600; ++i) view.Append(line, 0x00FFFFFF, 10, true);
        // Once past the limit each append drops the oldest line: the length
        // stays within one line of it.
        QVERIFY(view.Length() <= ui::kChatTrimLength + 2 * 100);
        QVERIFY(view.Length() > ui::kChatTrimLength - 100);
        for (size_t i = 0; i < view.LineCount(); ++i) QVERIFY(view.LineText(i) != String("first line"));
        const int length = view.Length();
        for (int i = 0; i < 50; ++i) view.Append(line, 0x00FFFFFF, 10, true);
        QCOMPARE(view.Length(), length);
    }

    void longLinesCannotGrowWithoutBound() {
        cUIChatView view;
        for (int i = 0; i < 60000; ++i) view.Append("", 0x00FFFFFF, 10, true);
        const String longLine(std::string(2000, 'y'));
        for (int i = 0; i < 200; ++i) view.Append(longLine, 0x00FFFFFF, 10, true);
        QVERIFY(view.Length() <= 2 * ui::kChatTrimLength + 2001);
    }

    void followsEndButStaysPutWhenScrolledUp() {
        QWidget* holder = nullptr;
        cUIChatView* view = MakeView(holder);
        view->Pad();
        QVERIFY(view->HasScrollBar());
        for (int i = 0; i < 200; ++i) view->Append(String::Format("line %d", i), 0x00FFFFFF, 10, true);
        QScrollBar* bar = view->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        bar->setValue(bar->maximum() / 2);
        const int kept = bar->value();
        const QString topLine = view->cursorForPosition(QPoint(5, 5)).block().text();
        for (int i = 0; i < 20; ++i) view->Append("new", 0x00FFFFFF, 10, true);
        QCOMPARE(bar->value(), kept);
        QCOMPARE(view->cursorForPosition(QPoint(5, 5)).block().text(), topLine);
        bar->setValue(bar->maximum());
        view->Append("newest", 0x00FFFFFF, 10, true);
        QCOMPARE(bar->value(), bar->maximum());
        delete holder;
    }

    void scrolledUpViewStaysOnItsLinesWhileTrimming() {
        QWidget* holder = nullptr;
        cUIChatView* view = MakeView(holder);
        for (int i = 0; i < 700; ++i) view->Append(String::Format("%05d %s", i, std::string(80, 'z').c_str()), 0x00FFFFFF, 10, true);
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const QString topLine = view->cursorForPosition(QPoint(5, 5)).block().text();
        for (int i = 0; i < 30; ++i) view->Append(std::string(80, 'q'), 0x00FFFFFF, 10, true);
        QCOMPARE(view->cursorForPosition(QPoint(5, 5)).block().text(), topLine);
        delete holder;
    }

    void padFillsUntilScrollBarShows() {
        QWidget* holder = nullptr;
        cUIChatView* view = MakeView(holder);
        QVERIFY(!view->HasScrollBar());
        view->Pad();
        QVERIFY(view->HasScrollBar());
        const size_t lines = view->LineCount();
        view->Pad();  // already has one: nothing more
        QCOMPARE(view->LineCount(), lines);
        delete holder;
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

    void linksAreAnchorsAndOpenOnlyWebSchemes() {
        cUrlCatcher catcher;
        for (const char* scheme : {"http", "https", "ftp", "mailto", "file", "javascript"})
            QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
        QWidget* holder = nullptr;
        cUIChatView* view = MakeView(holder);
        bool focusWanted = false;
        connect(view, &cUIChatView::FocusInputWanted, [&] { focusWanted = true; });
        view->Append("go to https://x.example/page now", 0x0000FF00, 0, true);
        view->Append("and file:///etc/passwd too", 0x0000FF00, 0, true);
        const QTextBlock block = view->document()->lastBlock().previous();
        QTextCursor c(block);
        c.setPosition(block.position() + 8);
        QVERIFY(c.charFormat().isAnchor());
        QCOMPARE(c.charFormat().foreground().color(), QColor(0, 255, 0));
        c.setPosition(block.position() + 2);
        QVERIFY(!c.charFormat().isAnchor());

        // A click on the link opens it and gives the focus back.
        QTextCursor inLink(view->document());
        inLink.setPosition(block.position() + 10);
        const QPoint onLink = view->cursorRect(inLink).center() + QPoint(2, 0);
        QCOMPARE(view->LinkAt(onLink), QString("https://x.example/page"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
        QVERIFY(focusWanted);
        QTextCursor inPlain(view->document());
        inPlain.setPosition(view->document()->lastBlock().position() + 10);
        QCOMPARE(view->LinkAt(view->cursorRect(inPlain).center()), QString());  // file: is plain text

        QVERIFY(!cUIChatView::OpenWebLink(QUrl("file:///etc/passwd")));
        QVERIFY(!cUIChatView::OpenWebLink(QUrl("javascript:alert(1)")));
        QVERIFY(cUIChatView::OpenWebLink(QUrl("mailto:a@b.example")));
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl("https://x.example/page"), QUrl("mailto:a@b.example")}));
        for (const char* scheme : {"http", "https", "ftp", "mailto", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
        delete holder;
    }

    void distinctLinksDoNotPileUpFormats() {
        cUIChatView view;
        view.Append("warm up http://a.example/0", 0x0000FF00, 0, true);
        const int formats = view.document()->allFormats().size();
        for (int i = 1; i < 500; ++i)
            view.Append(String::Format("see http://a.example/%d", i), 0x0000FF00, 0, true);
        QCOMPARE(view.document()->allFormats().size(), formats);
    }
};

QTEST_MAIN(ChatViewTest)
#include "test_chat_view.moc"
