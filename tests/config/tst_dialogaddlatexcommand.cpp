/*
 * Tests the dialog for adding a LaTeX command, where a combo box offers presets and two line edits
 * hold the name and the command. Choosing a preset writes both fields, and typing into either one
 * moves the combo box back to its first, custom entry. The tests drive the child widgets directly
 * and read the outcome through name() and command(). Each of them starts from a fresh dialog that
 * init() creates.
 */
#include <config/configmanager.h>
#include <config/dialogaddlatexcommand.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Widgets are looked up by object name, so renaming one in the form breaks the helpers below,
// whose findChild() then returns null.
class TestDialogAddLatexCommand : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void startsOnTheCustomEntry();
    void presetsAreTheBuiltInCommands();
    void choosingAPresetFillsBothFields_data();
    void choosingAPresetFillsBothFields();
    void editingAPresetSelectsTheCustomEntry_data();
    void editingAPresetSelectsTheCustomEntry();
    void presetAfterPreset();
    void customEntryByHandKeepsTheFields();
    void typingBeforeAnyPresetKeepsTheCustomEntry();
    void buttonsCloseTheDialog_data();
    void buttonsCloseTheDialog();

private:
    QComboBox *combo() const { return _dialog->findChild<QComboBox *>("comboBox"); }
    QLineEdit *nameEdit() const { return _dialog->findChild<QLineEdit *>("lineEdit_name"); }
    QLineEdit *commandEdit() const { return _dialog->findChild<QLineEdit *>("lineEdit"); }

    // Has no parent, so this pointer alone owns it. init() replaces it, which destroys the
    // previous dialog along with its child widgets; pointers to those must not be kept between
    // tests.
    std::unique_ptr<DialogAddLatexCommand> _dialog;
};

// Qt Test calls this before each test and each data row. If a check fails here, the test itself is
// not run, so the tests can use the three helpers without testing for null.
void TestDialogAddLatexCommand::init()
{
    _dialog = std::make_unique<DialogAddLatexCommand>(nullptr);
    QVERIFY(combo());
    QVERIFY(nameEdit());
    QVERIFY(commandEdit());
}

void TestDialogAddLatexCommand::startsOnTheCustomEntry()
{
    QCOMPARE(_dialog->objectName(), QStringLiteral("Dialog"));
    QCOMPARE(_dialog->windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(_dialog->size(), QSize(594, 169));
    QCOMPARE(combo()->currentIndex(), 0);
    QCOMPARE(combo()->currentText(), QStringLiteral("Personalisé"));
    // Missing item data and an empty string both convert to an empty QString, so either one
    // passes.
    QCOMPARE(combo()->currentData().toString(), QString());
    QCOMPARE(_dialog->name(), QString());
    QCOMPARE(_dialog->command(), QString());
}

// Ties the combo box to the two parallel lists in ConfigManager. Entry 0 is the custom one, so
// entry i belongs to list index i - 1: six presets make seven entries.
void TestDialogAddLatexCommand::presetsAreTheBuiltInCommands()
{
    QCOMPARE(combo()->count(), 7);
    for (int i = 1; i < combo()->count(); ++i) {
        QCOMPARE(combo()->itemText(i), ConfigManager::DefaultLatexCommandNames.at(i - 1));
        QCOMPARE(combo()->itemData(i).toString(), ConfigManager::DefaultLatexCommands.at(i - 1));
    }
    // Fixed names for the first and last preset, because the loop would still pass if the lists
    // themselves were reordered.
    QCOMPARE(combo()->itemText(1), QStringLiteral("PdfLatex"));
    QCOMPARE(combo()->itemText(6), QStringLiteral("MakeIndex"));
}

// The commands are written out here instead of being read from ConfigManager, so a change to a
// default shows up. The %1 is expected as it stands: the dialog does not fill it in.
void TestDialogAddLatexCommand::choosingAPresetFillsBothFields_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("command");
    QTest::newRow("xelatex") << "XeLatex"
                             << "xelatex -synctex=1 -interaction=nonstopmode %1";
    QTest::newRow("pdflatex, no shell escape") << "PdfLatex"
                                               << "pdflatex -synctex=1 -interaction=nonstopmode %1";
    QTest::newRow("makeindex") << "MakeIndex"
                               << "makeindex %1.idx";
    QTest::newRow("dvips chain")
        << "Latex + dvips + ps2pdf"
        << "latex -interaction=nonstopmode %1 ; dvips %1.dvi ; ps2pdf %1.ps";
}

void TestDialogAddLatexCommand::choosingAPresetFillsBothFields()
{
    QFETCH(QString, preset);
    QFETCH(QString, command);
    combo()->setCurrentText(preset);
    QCOMPARE(_dialog->name(), preset);
    QCOMPARE(_dialog->command(), command);
    // Filling the fields must not count as an edit by the user, or the combo box would have jumped
    // back to the custom entry.
    QCOMPARE(combo()->currentText(), preset);
}

void TestDialogAddLatexCommand::editingAPresetSelectsTheCustomEntry_data()
{
    QTest::addColumn<bool>("inName");
    QTest::newRow("name field") << true;
    QTest::newRow("command field") << false;
}

// Runs once for each of the two fields, since an edit in either has to select the custom entry.
void TestDialogAddLatexCommand::editingAPresetSelectsTheCustomEntry()
{
    QFETCH(bool, inName);
    combo()->setCurrentText(QStringLiteral("XeLatex"));
    QLineEdit *edit = inName ? nameEdit() : commandEdit();
    const QString before = edit->text();
    edit->setFocus();
    // Puts the cursor at the end without selecting text, so the typed letter is appended and
    // replaces nothing.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(combo()->currentIndex(), 0);
    QCOMPARE(edit->text(), before + QLatin1Char('x'));
    // The other field keeps the preset's text.
    QLineEdit *other = inName ? commandEdit() : nameEdit();
    // List index 1 is XeLatex; in the combo box it is entry 2, behind the custom one.
    QCOMPARE(other->text(),
             inName ? ConfigManager::DefaultLatexCommands.at(1) : QStringLiteral("XeLatex"));
    // Watching ended with the custom entry: more typing changes nothing.
    combo()->setCurrentIndex(0);
    QTest::keyClick(edit, Qt::Key_Y);
    QCOMPARE(combo()->currentIndex(), 0);
}

// The second preset overwrites fields that the first one filled, and this too must not be mistaken
// for typing. The key press afterwards shows that edits are still noticed after two presets in a
// row.
void TestDialogAddLatexCommand::presetAfterPreset()
{
    combo()->setCurrentText(QStringLiteral("XeLatex"));
    combo()->setCurrentText(QStringLiteral("Latexmk"));
    QCOMPARE(combo()->currentText(), QStringLiteral("Latexmk"));
    QCOMPARE(_dialog->name(), QStringLiteral("Latexmk"));
    QCOMPARE(_dialog->command(), ConfigManager::DefaultLatexCommands.at(2));
    // setText() leaves the cursor at the end of a line edit, so the z lands behind the command.
    QTest::keyClick(commandEdit(), Qt::Key_Z);
    QCOMPARE(combo()->currentIndex(), 0);
    QCOMPARE(_dialog->command(), ConfigManager::DefaultLatexCommands.at(2) + QLatin1Char('z'));
}

// Going back to the custom entry keeps the preset's texts as a starting point for the user's own
// command instead of clearing them.
void TestDialogAddLatexCommand::customEntryByHandKeepsTheFields()
{
    combo()->setCurrentText(QStringLiteral("XeLatex"));
    combo()->setCurrentIndex(0);
    QCOMPARE(_dialog->name(), QStringLiteral("XeLatex"));
    QCOMPARE(_dialog->command(), ConfigManager::DefaultLatexCommands.at(1));
    nameEdit()->setText(QStringLiteral("Mine"));
    QCOMPARE(combo()->currentIndex(), 0);
    QCOMPARE(_dialog->name(), QStringLiteral("Mine"));
}

void TestDialogAddLatexCommand::typingBeforeAnyPresetKeepsTheCustomEntry()
{
    // The spy also catches a jump away from entry 0 and back, which the index alone would not
    // show. QOverload picks the int version because Qt 5 has a second one taking a QString.
    QSignalSpy changes(combo(), QOverload<int>::of(&QComboBox::currentIndexChanged));
    QTest::keyClicks(nameEdit(), QStringLiteral("Lua"));
    QTest::keyClicks(commandEdit(), QStringLiteral("lualatex %1"));
    QCOMPARE(combo()->currentIndex(), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(_dialog->name(), QStringLiteral("Lua"));
    QCOMPARE(_dialog->command(), QStringLiteral("lualatex %1"));
}

void TestDialogAddLatexCommand::buttonsCloseTheDialog_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
}

void TestDialogAddLatexCommand::buttonsCloseTheDialog()
{
    QFETCH(int, button);
    QFETCH(int, result);
    auto *box = _dialog->findChild<QDialogButtonBox *>("buttonBox");
    QVERIFY(box);
    // exec() blocks in its own event loop, so the click has to be queued before it is called; the
    // zero timer fires once that loop runs. If the button did not close the dialog, exec() would
    // not return.
    QTimer::singleShot(0, box->button(QDialogButtonBox::StandardButton(button)),
                       &QPushButton::click);
    QCOMPARE(_dialog->exec(), result);
}

QTEST_MAIN(TestDialogAddLatexCommand)
#include "tst_dialogaddlatexcommand.moc"
