// The player list: order, headings, colours, icons, Page Up/Down and the
// context menu with the lines each staff item sends.
#include <QMenu>
#include <QTest>

#include "UiFakes.h"
#include "ui/PlayerCommands.h"
#include "ui/PlayerList.h"
#include "chat/PlayerRows.h"
#include "ui/UiIds.h"

namespace {

// Display text of every row, headings included, from top to bottom.
QStringList Shown(const cPlayerRows& rows) {
    QStringList out;
    for (size_t i = 0; i < rows.Size(); ++i) out << QString::fromStdString(rows.DisplayText(i).str());
    return out;
}

// Labels of a menu's actions in order, with "---" for separators and no ids.
QStringList Actions(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("---") : a->text());
    return out;
}

}  // namespace

class PlayerListTest : public QObject {
    Q_OBJECT
private slots:
    // The own frequency's group comes first even though 0 is lower, and each heading shows a
    // frequency and its player count.
    void orderOwnFrequencyFirst() {
        cPlayerRows rows;
        // Marks Me on frequency 1 as the own player; Me is then added like any other player.
        rows.SetOwnPlayer("Me", 1);
        rows.AddPlayer("zed", 0, false);
        rows.AddPlayer("Me", 1, false);
        // The third argument marks a spectator: Amy is one, zed is not.
        rows.AddPlayer("Amy", 0, true);
        // Within a group names are sorted, so Amy comes before zed.
        QCOMPARE(Shown(rows), (QStringList{"Channel:    1    (1)", "Me", "Channel:    0    (2)", "Amy", "zed"}));
        QCOMPARE(rows.Row(1).colour, kOwnFreqColour);
        QCOMPARE(rows.Row(3).colour, kOtherFreqColour);
        QCOMPARE(rows.Row(0).colour, kHeadingColour);
        QVERIFY(rows.Row(3).spectator);
        QVERIFY(!rows.Row(4).spectator);
    }

    // Names sort by byte value, so capitals come first: "Zoe" (Z is 0x5A) before "al" (a is 0x61),
    // and "Bob" before "bob"; the remaining groups follow the own one in ascending frequency.
    void sortIsByteOrderAndFrequency() {
        cPlayerRows rows;
        rows.SetOwnPlayer("Me", 7);
        for (auto [name, freq] : std::vector<std::pair<const char*, uint32_t>>{
                 {"bob", 9999}, {"Bob", 9999}, {"al", 2}, {"Zoe", 2}, {"me", 7}})
            rows.AddPlayer(name, freq, false);
        // The frequency is right-aligned in the heading, so 7 and 9999 line up.
        QCOMPARE(Shown(rows), (QStringList{"Channel:    7    (1)", "me", "Channel:    2    (2)", "Zoe", "al",
                                           "Channel: 9999    (2)", "Bob", "bob"}));
        // Rows: 0 heading 7, 1 me, 2 heading 2, 3 Zoe, 4 al, 5 heading 9999, 6 Bob, 7 bob.
        QCOMPARE(rows.FindPlayer("bob"), 7);  // names differing in case are different rows
        QCOMPARE(rows.FindPlayer("BOB"), -1);
    }

    // Removing a player lowers the heading's count, removing the last player also removes the
    // heading, and a second removal returns false.
    void headingGoesWithItsLastPlayer() {
        cPlayerRows rows;
        rows.AddPlayer("a", 3, false);
        rows.AddPlayer("b", 3, false);
        QVERIFY(rows.RemovePlayer("a"));
        QCOMPARE(Shown(rows), (QStringList{"Channel:    3    (1)", "b"}));
        QVERIFY(rows.RemovePlayer("b"));
        QCOMPARE(rows.Size(), size_t(0));
        QVERIFY(!rows.RemovePlayer("b"));
    }

    // ChangeFreq moves a player to its new group and recolours rows according to whether that
    // group is the own frequency.
    void changeFrequencyMovesAndRecolours() {
        cPlayerRows rows;
        rows.SetOwnPlayer("Me", 0);
        rows.AddPlayer("Me", 0, false);
        rows.AddPlayer("x", 1, false);
        // x joins frequency 0, the own one, so it takes the own colour and the heading counts 2.
        QVERIFY(rows.ChangeFreq("x", 0));
        QCOMPARE(Shown(rows), (QStringList{"Channel:    0    (2)", "Me", "x"}));
        QCOMPARE(rows.Row(2).colour, kOwnFreqColour);
        // The own player changing frequency recolours everyone.
        QVERIFY(rows.ChangeFreq("Me", 5));
        // Me now heads the list at 5, and x, left alone at 0, takes the other colour.
        QCOMPARE(Shown(rows), (QStringList{"Channel:    5    (1)", "Me", "Channel:    0    (1)", "x"}));
        QCOMPARE(rows.Row(3).colour, kOtherFreqColour);
        QCOMPARE(rows.OwnFreq(), 5u);
        // An unknown name changes nothing and leaves no empty heading.
        QVERIFY(!rows.ChangeFreq("nobody", 8));
        // FindHeading returns -1 when no heading exists for that frequency.
        QCOMPARE(rows.FindHeading(8), -1);
    }

    // Start row, direction and expected row for Next and Previous; -1 stands for no selection.
    void pageUpDownSkipHeadings_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("to");
        // rows: 0 heading 0, 1 a, 2 b, 3 heading 1, 4 c
        QTest::newRow("down inside group") << 1 << true << 2;
        QTest::newRow("down over heading") << 2 << true << 4;
        QTest::newRow("down at end stays") << 4 << true << 4;
        // From no selection, Down picks the first player in row 1, while Up picks nothing.
        QTest::newRow("down from nothing") << -1 << true << 1;
        QTest::newRow("up over heading") << 4 << false << 2;
        QTest::newRow("up at top stays") << 1 << false << 1;
        QTest::newRow("up from nothing") << -1 << false << -1;
    }
    void pageUpDownSkipHeadings() {
        QFETCH(int, from);
        QFETCH(bool, down);
        QFETCH(int, to);
        cPlayerRows rows;
        rows.AddPlayer("a", 0, false);
        rows.AddPlayer("b", 0, false);
        rows.AddPlayer("c", 1, false);
        QCOMPARE(down ? rows.Next(from) : rows.Previous(from), to);
    }

    // The widget keeps the selected player by name when a new player shifts the rows, and
    // SelectPrevious stops at the first player.
    void widgetKeepsSelectionAcrossResort() {
        cUIUserList list;
        list.resize(200, 300);
        list.AddPlayer("m", 0, false);
        list.AddPlayer("z", 0, false);
        // The rows are heading, m and z, so row 2 is z.
        list.SelectRow(2);
        QCOMPARE(list.SelectedName(), String("z"));
        list.AddPlayer("a", 0, false);  // z moves one row down
        QCOMPARE(list.SelectedName(), String("z"));
        list.SelectPrevious();
        QCOMPARE(list.SelectedName(), String("m"));
        list.SelectPrevious();
        QCOMPARE(list.SelectedName(), String("a"));
        list.SelectPrevious();  // only the heading is above: stays
        QCOMPARE(list.SelectedName(), String("a"));
        list.SetTitle("Total Users: 3");
        // The title goes into the column header.
        QCOMPARE(list.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Total Users: 3"));
        QCOMPARE(list.columnWidth(0), ui::kPlayerColumnWidth);
        // Icons come from the library's resources: a missing one is a null pixmap.
        const QIcon icon = list.model()->data(list.model()->index(1, 0), Qt::DecorationRole).value<QIcon>();
        // Player row 1 has an icon, while heading row 0 has no decoration.
        QVERIFY(!icon.pixmap(16, 16).isNull());
        QVERIFY(list.model()->data(list.model()->index(0, 0), Qt::DecorationRole).isNull());
        list.Clear();
        // Clear leaves nothing selected, so the name is empty.
        QCOMPARE(list.SelectedName(), String());
    }

    // Builds a player's context menu without and with staff items; the player's details fill a
    // disabled User Info submenu.
    void contextMenuWithAndWithoutStaff() {
        USERDATA user;
        user.squad = "Aces";
        user.freq = 3;
        user.ship = 8;
        user.points = 1200;
        user.wins = 4;
        user.losses = 2;
        // The caller owns the returned menu, here through unique_ptr.
        std::unique_ptr<QMenu> plain(cUIUserList::MakeContextMenu("Bob", &user, false, nullptr));
        QCOMPARE(Actions(plain.get()), (QStringList{"Bob", "---", "Copy", "User Info", "---", "Ignore", "Perm Ignore"}));
        // The name at the top is a disabled label.
        QVERIFY(!plain->actions()[0]->isEnabled());
        // Command actions carry their ids in data().
        QCOMPARE(plain->actions()[2]->data().toInt(), int(ui::kPlCopy));
        QCOMPARE(plain->actions()[5]->data().toInt(), int(ui::kPlIgnore));
        QCOMPARE(plain->actions()[6]->data().toInt(), int(ui::kPlPermIgnore));
        // Submenus are found by object name.
        QMenu* info = plain->findChild<QMenu*>("UserInfoMenu");
        QVERIFY(info);
        QCOMPARE(Actions(info), (QStringList{"Squad: Aces", "  Chan: 3", "   Ship: 8", "Points: 1200", "  Wins: 4",
                                             "   Loss: 2"}));
        for (QAction* a : info->actions()) QVERIFY(!a->isEnabled());
        // There is no staff submenu unless the staff argument is true.
        QVERIFY(!plain->findChild<QMenu*>("StaffMenu"));

        // With staff, Staff Cmds sits between User Info and the separator.
        std::unique_ptr<QMenu> staff(cUIUserList::MakeContextMenu("Bob", &user, true, nullptr));
        QCOMPARE(Actions(staff.get()),
                 (QStringList{"Bob", "---", "Copy", "User Info", "Staff Cmds", "---", "Ignore", "Perm Ignore"}));
        QMenu* cmds = staff->findChild<QMenu*>("StaffMenu");
        QVERIFY(cmds);
        QCOMPARE(Actions(cmds), (QStringList{"Info", "TInfo", "Lag", "---", "Spec (Lock)", "Spec (No Lock)", "---",
                                             "Silence", "---", "Kick", "Ban", "---", "Set Ship:", "---", "Warbird",
                                             "Javelin", "Spider", "Leviathan", "Terrier", "Weasel", "Lancaster",
                                             "Shark"}));
    }

    // Lines each staff id produces for the player Bob, together with the selected name sent with
    // them.
    void staffLines_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("selected");
        QTest::newRow("info") << 100 << QStringList{"/*info"} << "Bob";
        QTest::newRow("tinfo") << 400 << QStringList{"/*tinfo"} << "Bob";
        QTest::newRow("lag") << 401 << QStringList{"/*lag"} << "Bob";
        QTest::newRow("spec lock") << 500 << QStringList{"/*spec"} << "Bob";
        QTest::newRow("spec no lock") << 600 << QStringList{"/*spec", "/*spec"} << "Bob";
        QTest::newRow("silence") << 800 << QStringList{"/*shutup"} << "Bob";
        QTest::newRow("kick") << 200 << QStringList{"/*kill"} << "Bob";
        // Ban writes the name into the line itself and is sent with no selected name.
        QTest::newRow("ban") << 300 << QStringList{"?ban Bob"} << "";
        for (int ship = 0; ship < 8; ++ship)
            QTest::addRow("ship %d", ship + 1)
                << 700 + 10 * ship << QStringList{QString("/*setship %1").arg(ship + 1)} << "Bob";
        // Copy's id and -1 produce no lines.
        QTest::newRow("copy sends nothing") << 5 << QStringList{} << "";
        QTest::newRow("label sends nothing") << -1 << QStringList{} << "";
    }
    // Compares every line produced and, for each one, its selected name.
    void staffLines() {
        QFETCH(int, id);
        QFETCH(QStringList, lines);
        QFETCH(QString, selected);
        QStringList got;
        for (const cPlayerCommandLine& line : PlayerCommandLines(id, "Bob")) {
            got << QString::fromStdString(line.line.str());
            QCOMPARE(QString::fromStdString(line.selectedName.str()), selected);
        }
        QCOMPARE(got, lines);
    }
};

QTEST_MAIN(PlayerListTest)
#include "test_player_list.moc"
