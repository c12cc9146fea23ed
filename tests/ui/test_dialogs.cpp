// The settings dialogs and the user information form.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "UiFakes.h"
#include "ui/AboutDialog.h"
#include "ui/ColorsDialog.h"
#include "ui/ConfigDialog.h"
#include "ui/UiIds.h"
#include "ui/UserInfoDialog.h"

namespace {

// Looks a control up by its object name, which the dialogs set to the decimal form of its id. A
// missing control stops the whole test run with qFatal instead of handing a null pointer back to
// the caller.
template <typename T>
T* Child(QWidget* parent, int id) {
    T* child = parent->findChild<T*>(QString::number(id));
    if (!child) qFatal("no control %d", id);
    return child;
}

QByteArray FileBytes(const String& path) {
    QFile file(QString::fromStdString(path.str()));
    // A file that cannot be opened, such as a config that was never saved, reads as an empty
    // array, so two reads of an absent file compare equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void configDialogShowsSettings() {
        cTempConfig t;
        t.config.SetName("Pilot");
        t.config.SetPassword("secret");
        t.config.SetZoneIP("127.0.0.1");
        t.config.SetZonePort(5000);
        t.config.SetTimeStamps(1);
        // The empty second argument gives the dialog no zone picker, which none of these checks
        // needs.
        cConfigDialog dialog(t.config, {});
        QCOMPARE(dialog.windowTitle(), QString("Murmur2 Brisk Edition Configuration"));
        QCOMPARE(Child<QLineEdit>(&dialog, 1001)->text(), QString("Pilot"));
        QCOMPARE(Child<QLineEdit>(&dialog, 1004)->text(), QString("127.0.0.1"));
        QCOMPARE(Child<QLineEdit>(&dialog, 1005)->text(), QString("5000"));
        // Box 1017 reflects SetTimeStamps(1). Box 1012 is the one okStoresAndSaves shows writing
        // AutoConnect, and it stays unticked because only time stamps were set here.
        QVERIFY(Child<QCheckBox>(&dialog, 1017)->isChecked());
        QVERIFY(!Child<QCheckBox>(&dialog, 1012)->isChecked());
        // The password is there unscrambled but masked until "Show" is ticked.
        QLineEdit* password = Child<QLineEdit>(&dialog, 1002);
        QCOMPARE(password->text(), QString("secret"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Ticking or unticking the box changes the echo mode at once, without pressing OK.
        Child<QCheckBox>(&dialog, ui::kCfgShowPassword)->setChecked(true);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        Child<QCheckBox>(&dialog, ui::kCfgShowPassword)->setChecked(false);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Each pair is a control id and the maxLength its line edit must report. The port field
        // 1005 takes five characters.
        const int limits[][2] = {{1001, 32}, {1002, 32}, {1003, 100}, {1004, 20}, {1005, 5},
                                 {1006, 32}, {1007, 200}, {1008, 200}};
        for (auto [id, limit] : limits) QCOMPARE(Child<QLineEdit>(&dialog, id)->maxLength(), limit);
    }

    void portParsing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // Each row gives the text typed into the port field and the port stored after OK. Digits
        // are read up to the first non-digit and kept modulo 65536: "70000" stores 70000 - 65536 =
        // 4464, "65536" stores 0 and "12abc" stores 12. Text with no leading digit, or no text at
        // all, stores 0.
        QTest::newRow("plain") << "5000" << 5000;
        QTest::newRow("wraps at 65536") << "70000" << 4464;
        QTest::newRow("letters end it") << "12abc" << 12;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters first") << "x12" << 0;
        QTest::newRow("65535") << "65535" << 65535;
        QTest::newRow("65536") << "65536" << 0;
    }
    void portParsing() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        cTempConfig t;
        t.config.SetName("Pilot");
        cConfigDialog dialog(t.config, {});
        // Every row fits the five-character limit, so setText does not cut it short.
        Child<QLineEdit>(&dialog, 1005)->setText(typed);
        // Button 1 is OK. A name was set above, so the dialog accepts whatever the port text is.
        Child<QPushButton>(&dialog, 1)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(int(t.config.ZonePort()), stored);
    }

    void emptyNameIsRefusedAtTheField_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
    }
    void emptyNameIsRefusedAtTheField() {
        QFETCH(QString, name);
        cTempConfig t;
        cConfigDialog dialog(t.config, {});
        // The dialog is shown first so that isVisible can tell whether the refused OK left it
        // open.
        dialog.show();
        Child<QLineEdit>(&dialog, 1001)->setText(name);
        Child<QPushButton>(&dialog, 1)->click();
        QVERIFY(dialog.isVisible());  // stays open
        // The refusal is marked on the name field through a dynamic "refused" property, and a
        // "Problem" label is revealed. Text made only of blanks counts as empty.
        QVERIFY(Child<QLineEdit>(&dialog, 1001)->property("refused").toBool());
        QVERIFY(dialog.findChild<QLabel*>("Problem")->isVisibleTo(&dialog));
        // Nothing was saved: the temporary config file still does not exist.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(t.config.Path().str())));
        // A valid name then clears the mark and lets OK accept, so the refusal does not stick.
        Child<QLineEdit>(&dialog, 1001)->setText("Pilot");
        Child<QPushButton>(&dialog, 1)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!Child<QLineEdit>(&dialog, 1001)->property("refused").toBool());
    }

    void okStoresAndSaves() {
        cTempConfig t;
        cConfigDialog dialog(t.config, {});
        Child<QLineEdit>(&dialog, 1001)->setText("New Name");
        Child<QLineEdit>(&dialog, 1002)->setText("pw");
        Child<QLineEdit>(&dialog, 1007)->setText("one,two");
        Child<QLineEdit>(&dialog, 1008)->setText("?log <date>");
        Child<QCheckBox>(&dialog, 1012)->setChecked(true);
        Child<QCheckBox>(&dialog, 1013)->setChecked(true);
        // OK stores the fields in the config and also saves them. Reading a fresh cConfig from the
        // same path shows that the write reached disk.
        Child<QPushButton>(&dialog, 1)->click();
        cConfig reread(t.path);
        QCOMPARE(reread.Name(), String("New Name"));
        QCOMPARE(reread.Password(), String("pw"));
        QCOMPARE(reread.Chats(), String("one,two"));
        QCOMPARE(reread.AutoCommands(), String("?log <date>"));
        QCOMPARE(reread.AutoConnect(), uint8_t(1));
        QCOMPARE(reread.StaffCommands(), uint8_t(1));
        // The time stamps box was never ticked, so it reads back as 0.
        QCOMPARE(reread.TimeStamps(), uint8_t(0));
    }

    void overLongFieldIsBad() {
        cTempConfig t;
        t.config.SetName("Old");
        t.config.SetStartArena("oldarena");
        // Saving first gives a file whose bytes can be compared after the refused OK.
        t.config.Save();
        const QByteArray before = FileBytes(t.config.Path());
        cConfigDialog dialog(t.config, {});
        dialog.show();
        Child<QLineEdit>(&dialog, 1001)->setText("Changed");
        QLineEdit* arena = Child<QLineEdit>(&dialog, 1006);
        // Raising the limit lets 33 characters in, one more than the 32 the arena field normally
        // allows. That way the check is reached at the point where fields are stored.
        arena->setMaxLength(100);  // a field longer than the record holds
        arena->setText(QString(33, 'a'));
        // The click runs inside CloseMessageBoxes, which reports the count, title, text and icon
        // of the message boxes it raises.
        cBoxSeen seen = CloseMessageBoxes([&] { Child<QPushButton>(&dialog, 1)->click(); });
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Bad"));
        QCOMPARE(seen.text, QString("Bad"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(dialog.isVisible());                   // stays open
        QCOMPARE(t.config.Name(), String("Changed"));  // fields before the bad one stay changed in memory
        // The arena was never stored, so it keeps its old value while the name before it has
        // changed.
        QCOMPARE(t.config.StartArena(), String("oldarena"));
        QCOMPARE(FileBytes(t.config.Path()), before);  // nothing saved
    }

    void cancelAfterZoneChoiceChangesNothing() {
        cTempConfig t;
        t.config.SetZoneName("Home");
        t.config.SetZoneIP("10.0.0.1");
        t.config.SetZonePort(1000);
        t.config.Save();
        const QByteArray before = FileBytes(t.config.Path());
        int asked = 0;
        // The picker fills in the pick and returns true to accept it. The variable asked counts
        // how often the dialog calls the picker.
        cConfigDialog dialog(t.config, [&](QWidget*, cZonePick& pick) {
            ++asked;
            pick.name = "Far Away";
            pick.address = "192.0.2.7";
            pick.port = 6000;
            return true;
        });
        // Button 1016 calls the picker. The picked name, address and port only go into fields 1003
        // to 1005, and the config keeps "Home" until OK.
        Child<QPushButton>(&dialog, 1016)->click();
        QCOMPARE(asked, 1);
        QCOMPARE(Child<QLineEdit>(&dialog, 1003)->text(), QString("Far Away"));
        QCOMPARE(Child<QLineEdit>(&dialog, 1004)->text(), QString("192.0.2.7"));
        QCOMPARE(Child<QLineEdit>(&dialog, 1005)->text(), QString("6000"));
        QCOMPARE(t.config.ZoneName(), String("Home"));
        // Button 2 is Cancel. It must drop the picked zone from both the config and the file.
        Child<QPushButton>(&dialog, 2)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(t.config.ZoneName(), String("Home"));
        QCOMPARE(t.config.ZoneIP(), String("10.0.0.1"));
        QCOMPARE(t.config.ZonePort(), uint16_t(1000));
        QCOMPARE(FileBytes(t.config.Path()), before);
    }

    void zoneListCancelledLeavesFields() {
        cTempConfig t;
        t.config.SetZoneName("Home");
        // Returning false turns the pick down, so the name written into it must not reach the
        // fields.
        cConfigDialog dialog(t.config, [](QWidget*, cZonePick& pick) {
            pick.name = "ignored";
            return false;
        });
        Child<QPushButton>(&dialog, 1016)->click();
        QCOMPARE(Child<QLineEdit>(&dialog, 1003)->text(), QString("Home"));
    }

    void helpBoxes_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("start");
        // Each row names a help button, the title of its message box and the text that box must
        // start with. The texts are compared character for character, line breaks included.
        QTest::newRow("arena") << 1009 << "Arena Help" << "Type the name of the Arena you\nwant to start in.";
        QTest::newRow("chats") << 1010 << "Chats Help" << "Type the name of chats you want to\nenter automaticly.";
        QTest::newRow("autos") << 1011 << "Auto Help"
                               << "Type in commands you want the client to perform automaticly upon entering\n";
        QTest::newRow("connect") << 1014 << "Auto Connect Help" << "Check this box to have the client\nconnect";
        QTest::newRow("staff") << 1015 << "Staff Help" << "Check this box to enable staff client\ncommands.";
        QTest::newRow("stamps") << 1018 << "Time Stamps Help" << "Check this box to add Time Stamps to\nevery line";
    }
    void helpBoxes() {
        QFETCH(int, id);
        QFETCH(QString, title);
        QFETCH(QString, start);
        cTempConfig t;
        cConfigDialog dialog(t.config, {});
        dialog.show();
        // Each help button raises exactly one message box.
        cBoxSeen seen = CloseMessageBoxes([&] { Child<QPushButton>(&dialog, id)->click(); });
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, title);
        // Only the start of the text is checked, and the whole text is printed if the check fails.
        QVERIFY2(seen.text.startsWith(start), qPrintable(seen.text));
        QCOMPARE(seen.icon, QMessageBox::Information);
    }

    void colorsDefaultsThenCancelChangesNothing() {
        cTempConfig t;
        // Colours are 0x00BBGGRR values; ToQColorName below shows the byte order.
        t.config.SetColor(TeamColor, 0x00112233);
        t.config.Save();
        const QByteArray before = FileBytes(t.config.Path());
        cColorsDialog dialog(t.config);
        QCOMPARE(dialog.windowTitle(), QString("Change Chat Colors"));
        // Working holds the dialog's own copy of each colour, taken from the config when the
        // dialog opens.
        QCOMPARE(dialog.Working(TeamColor), 0x00112233u);
        // Button 1030 resets every working colour to cConfig::DefaultColor without touching the
        // config.
        Child<QPushButton>(&dialog, 1030)->click();
        QCOMPARE(dialog.Working(TeamColor), cConfig::DefaultColor(TeamColor));
        // Cancel then leaves both the stored colour and the saved file as they were.
        Child<QPushButton>(&dialog, 2)->click();
        QCOMPARE(t.config.Color(TeamColor), 0x00112233u);
        QCOMPARE(FileBytes(t.config.Path()), before);
    }

    void colorsOkStoresWorkingColours() {
        cTempConfig t;
        t.config.SetColor(TeamColor, 0x00112233);
        cColorsDialog dialog(t.config);
        // The 11 swatch buttons have ids 1018 to 1028, one for each slot from 0 to 10. Each
        // swatch's style sheet names its working colour.
        for (int slot = 0; slot < 11; ++slot) {
            QPushButton* swatch = Child<QPushButton>(&dialog, 1018 + slot);
            QVERIFY(swatch->styleSheet().contains(ToQColorName(dialog.Working(slot))));
        }
        dialog.SetWorking(ChannelColor, 0x00ABCDEF);
        // The reset comes after ChannelColor is set and before WarningColor is set. So
        // ChannelColor reads back as its default, WarningColor keeps 0x00010203, and TeamColor
        // also loses 0x00112233.
        Child<QPushButton>(&dialog, 1030)->click();
        dialog.SetWorking(WarningColor, 0x00010203);
        // OK copies the working colours into the config and saves them, as the reread from disk
        // shows.
        Child<QPushButton>(&dialog, 1)->click();
        cConfig reread(t.path);
        QCOMPARE(reread.Color(TeamColor), cConfig::DefaultColor(TeamColor));
        QCOMPARE(reread.Color(ChannelColor), cConfig::DefaultColor(ChannelColor));
        QCOMPARE(reread.Color(WarningColor), 0x00010203u);
    }

    void userInfoNeedsEmail() {
        cRegistrationForm form;
        // The dialog writes its results into the form passed to it.
        cUserInfoDialog dialog(form);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("User Information"));
        Child<QLineEdit>(&dialog, 1041)->setText("Real Name");
        // Only a real name is filled in. OK with no e-mail raises a single critical box and keeps
        // the dialog open.
        cBoxSeen seen = CloseMessageBoxes([&] { Child<QPushButton>(&dialog, 1)->click(); });
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.title, QString("Error"));
        QCOMPARE(seen.text, QString("EMail Address is Required"));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(dialog.isVisible());
        // The refused OK writes nothing into the form.
        QVERIFY(form.email.Empty());
    }

    void userInfoFillsTheForm() {
        cRegistrationForm form;
        form.fromSchool = 1;  // cleared on opening
        cUserInfoDialog dialog(form);
        QCOMPARE(form.fromSchool, uint8_t(0));
        // Each pair is a control id and its maxLength. The age field 1044 takes three characters.
        const int limits[][2] = {{1040, 63}, {1041, 31}, {1042, 31}, {1043, 23}, {1044, 3}};
        for (auto [id, limit] : limits) QCOMPARE(Child<QLineEdit>(&dialog, id)->maxLength(), limit);
        QLineEdit* age = Child<QLineEdit>(&dialog, 1044);
        // keyClicks types as a user would, so the field's input rules apply and the 'x' is
        // dropped.
        QTest::keyClicks(age, "2x5");
        QCOMPARE(age->text(), QString("25"));  // digits only
        Child<QLineEdit>(&dialog, 1040)->setText("a@b.example");
        Child<QLineEdit>(&dialog, 1042)->setText("Town");
        Child<QLineEdit>(&dialog, 1043)->setText("Land");
        // Radio button 1045 stores sex as 'M'. Ticking 1047 and 1049 sets fromHome and fromSchool,
        // while fromWork, whose box is left alone, stays 0.
        Child<QRadioButton>(&dialog, 1045)->setChecked(true);
        Child<QCheckBox>(&dialog, 1047)->setChecked(true);
        Child<QCheckBox>(&dialog, 1049)->setChecked(true);
        Child<QPushButton>(&dialog, 1)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(form.email, String("a@b.example"));
        QCOMPARE(form.city, String("Town"));
        QCOMPARE(form.state, String("Land"));
        QCOMPARE(form.age, uint8_t(25));
        QCOMPARE(form.sex, uint8_t('M'));
        QCOMPARE(form.fromHome, uint8_t(1));
        QCOMPARE(form.fromWork, uint8_t(0));
        // fromSchool was cleared when the dialog opened and is 1 again only because its box was
        // ticked.
        QCOMPARE(form.fromSchool, uint8_t(1));
    }

    void aboutBoxes_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("versionId");
        QTest::addColumn<int>("textId");
        // Each row gives the id the about dialog is built with, its title, and the ids of its
        // version label and its text box.
        QTest::newRow("about") << 115 << "About Murmur2" << 1038 << 1039;
        QTest::newRow("brisk") << 40052 << "About Murmur2 Brisk Edition" << 40053 << 40051;
        QTest::newRow("council") << 40031 << "Player Council" << 40028 << 40029;
    }
    void aboutBoxes() {
        QFETCH(int, id);
        QFETCH(QString, title);
        QFETCH(int, versionId);
        QFETCH(int, textId);
        cAboutDialog dialog(id);
        QCOMPARE(dialog.windowTitle(), title);
        // All three boxes show the same version label.
        QCOMPARE(Child<QLabel>(&dialog, versionId)->text(), QString("Brisk Edition 1.0"));
        // At least two line breaks means the text box holds three or more lines.
        QVERIFY(Child<QPlainTextEdit>(&dialog, textId)->toPlainText().count('\n') >= 2);
    }

private:
    // Turns a stored 0x00BBGGRR colour into Qt's "#rrggbb" name. The low byte is red, the next is
    // green and the one after is blue, so 0x00112233 becomes "#332211".
    static QString ToQColorName(uint32_t value) {
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF).name();
    }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
