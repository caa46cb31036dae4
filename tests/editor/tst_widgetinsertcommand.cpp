/*
 * Tests the panel that offers commands in tables, one tab per command group, and inserts the
 * chosen one into an editor. A panel fills itself from the SQLite file named in the settings, so a
 * test that needs other data writes its file and changes the setting before a panel exists. The
 * editors share one panel through WidgetInsertCommand::Instance; init removes it, so that every
 * test and data row starts without one. The life of the shared panel runs from creation by a
 * cursor move, through Ctrl+Space and activation of a cell, to its end together with the editor
 * that shows it. The helpers recognise a command by the status tip of its cell.
 */
#include "editorfixture.h"

#include <editor/commandpicture.h>
#include <editor/widgetinsertcommand.h>

#include <QHeaderView>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The settings key for the database file.
const QString DatabaseKey = QStringLiteral("commandDatabaseFilename");

// The commands of the shipped database, in row order.
const QStringList ShippedArrows =
    QString(
        "\\leftarrow \\rightarrow \\leftrightarrow \\rightarrow \\mapsto \\longleftarrow "
        "\\longleftrightarrow \\longrightarrow \\longmapsto \\downarrow \\updownarrow \\uparrow "
        "\\nwarrow \\searrow \\nearrow \\swarrow \\textdownarrow \\textuparrow \\textleftarrow "
        "\\textrightarrow \\nleftarrow \\nleftrightarrow \\nrightarrow \\hookleftarrow "
        "\\hookrightarrow \\twoheadleftarrow \\twoheadrightarrow \\leftarrowtail \\rightarrowtail "
        "\\Leftarrow \\Leftrightarrow \\Rightarrow \\Longleftarrow \\Longleftrightarrow "
        "\\Longrightarrow \\Updownarrow \\Uparrow \\Downarrow \\nLeftarrow \\nLeftrightarrow "
        "\\nRightarrow \\leftleftarrows \\leftrightarrows \\rightleftarrows \\rightrightarrows "
        "\\downdownarrows \\upuparrows \\circlearrowleft \\circlearrowright \\curvearrowleft "
        "\\curvearrowright \\Lsh \\Rsh \\looparrowleft \\looparrowright \\dashleftarrow "
        "\\dashrightarrow \\leftrightsquigarrow \\rightsquigarrow \\Lleftarrow \\leftharpoondown "
        "\\rightharpoondown \\leftharpoonup \\rightharpoonup \\rightleftharpoons "
        "\\leftrightharpoons \\downharpoonleft \\upharpoonleft \\downharpoonright "
        "\\upharpoonright")
        .split(' ');

QTabWidget *tabs(WidgetInsertCommand *panel)
{
    return panel->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
}

// Null when the index is out of range or when the page is not itself a table. The pages designed
// in the form hold their table inside the page, which is why the loops below test the pointer.
QTableWidget *table(WidgetInsertCommand *panel, int index)
{
    return qobject_cast<QTableWidget *>(tabs(panel)->widget(index));
}

// Each page as "title: a b c / d e": the status tips of the cells row by row, "-" for an empty
// cell before the last filled one of a row.
QStringList describe(WidgetInsertCommand *panel)
{
    QStringList pages;
    QTabWidget *tabWidget = tabs(panel);
    for (int i = 0; i < tabWidget->count(); ++i) {
        QTableWidget *t = table(panel, i);
        QStringList rows;
        for (int row = 0; t && row < t->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < t->columnCount(); ++column) {
                const QTableWidgetItem *item = t->item(row, column);
                cells << (item ? item->data(Qt::StatusTipRole).toString() : QStringLiteral("-"));
            }
            // Empty cells at the end of a row are dropped. Eleven commands read "a b … k / l" and
            // not "l" followed by nine dashes.
            while (!cells.isEmpty() && cells.last() == QLatin1String("-"))
                cells.removeLast();
            rows << cells.join(' ');
        }
        pages << tabWidget->tabText(i) + QStringLiteral(": ") + rows.join(QStringLiteral(" / "));
    }
    return pages;
}

// Returns the first hit, tab by tab and row by row, or null. \rightarrow occurs twice in the
// shipped list, so the earlier cell is the one returned.
QTableWidgetItem *findItem(WidgetInsertCommand *panel, const QString &command)
{
    for (int i = 0; i < tabs(panel)->count(); ++i) {
        QTableWidget *t = table(panel, i);
        for (int row = 0; t && row < t->rowCount(); ++row) {
            for (int column = 0; column < t->columnCount(); ++column) {
                QTableWidgetItem *item = t->item(row, column);
                if (item && item->data(Qt::StatusTipRole).toString() == command)
                    return item;
            }
        }
    }
    return nullptr;
}

// A database with the table `commands` holding the given (command, group) rows.
bool writeDatabase(const QString &path, const QList<QPair<QString, QString>> &rows,
                   bool withTable = true)
{
    bool ok = true;
    {
        // A named connection leaves Qt's default connection alone. The block around it ends the
        // lives of the connection object and the query before removeDatabase, which would
        // otherwise complain that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        if (ok && withTable)
            ok = query.exec("CREATE TABLE commands (math_environment NUMERIC, command TEXT, "
                            "command_group TEXT, description TEXT)");
        else if (ok)
            ok = query.exec("CREATE TABLE other (x TEXT)");
        // With withTable false there is no table to insert into, so the rows have to be empty in
        // that case.
        for (const auto &row : rows) {
            query.prepare("INSERT INTO commands VALUES (1, ?, ?, NULL)");
            // Bound values take backslashes, quotes and line breaks as they are, without any
            // escaping.
            query.addBindValue(row.first);
            query.addBindValue(row.second);
            // The first failure sticks: once ok is false, no further row is executed and the
            // caller gets false.
            ok = ok && query.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
    return ok;
}

bool hasPicture(const QTableWidgetItem *item)
{
    // Asks for a pixmap and not for the icon, since an icon made from a file name loads the file
    // only when a pixmap is needed. A missing picture shows up as a null pixmap.
    const QIcon icon = qvariant_cast<QIcon>(item->data(Qt::DecorationRole));
    return !icon.pixmap(QSize(32, 32)).isNull();
}

} // namespace

using Rows = QList<QPair<QString, QString>>;
// Lets QFETCH and addColumn carry the type. The alias is needed because the comma inside the
// template would split the macro's argument in two.
Q_DECLARE_METATYPE(Rows)

class TestWidgetInsertCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shippedDatabase();
    void shippedCells();
    void pictureNames_data();
    void pictureNames();
    void everyCommandHasItsPicture();
    void fillRules_data();
    void fillRules();
    void unreadableDatabases_data();
    void unreadableDatabases();
    void designPagesInsertNothing();
    void commandWithoutPicture();
    void activationInserts_data();
    void activationInserts();
    void placedBelowTheCursorLine();
    void placedAboveNearTheBottom();
    void followsTheEditorThatShowsIt();
    void cursorMovesHide_data();
    void cursorMovesHide();
    void cursorMoveCreatesThePanel();
    void panelDiesWithItsEditor();

private:
    QString databasePath(const QString &name) const { return _folder.filePath(name); }
    void showEditor(int width, int height);
    // Returns the shared panel after the key press, which is null if the editor has not created
    // one.
    WidgetInsertCommand *openPanel();

    // Holds all database files of the run and is deleted with its contents when the test object
    // goes.
    QTemporaryDir _folder;
    QString _shipped;
    std::unique_ptr<EditorFixture> _fixture;
};

void TestWidgetInsertCommand::initTestCase()
{
    QVERIFY(_folder.isValid());
    loadEditorTestTheme();
    _shipped = databasePath("commands.sqlite");
    // SQLite opens files on disk and not Qt resources, so the shipped database is copied out
    // first.
    QVERIFY(QFile::copy(":/data/commands.sqlite", _shipped));
    // A file copied out of the resources is read-only; this gives its owner write access again.
    QFile::setPermissions(_shipped, QFile::ReadOwner | QFile::WriteOwner);
}

void TestWidgetInsertCommand::init()
{
    // Deleting a null pointer does nothing, so this also works for the first test. The next line
    // checks that the shared pointer is cleared when the panel goes.
    delete WidgetInsertCommand::Instance;
    QVERIFY(!WidgetInsertCommand::Instance);
    // Restores the shipped database after tests that pointed the setting elsewhere.
    QSettings().setValue(DatabaseKey, _shipped);
}

void TestWidgetInsertCommand::cleanup()
{
    // A panel shown in the editor is its child and goes with it. The delete after it takes care of
    // a panel that was created but has no parent.
    _fixture.reset();
    delete WidgetInsertCommand::Instance;
}

void TestWidgetInsertCommand::showEditor(int width, int height)
{
    _fixture.reset(new EditorFixture);
    // The size is set before the editor is shown, because the placement tests calculate with it.
    _fixture->editor->resize(width, height);
    _fixture->editor->show();
    QApplication::setActiveWindow(_fixture->editor.get());
    QVERIFY(QTest::qWaitForWindowActive(_fixture->editor.get()));
}

// Ctrl+Space in the fixture's editor.
WidgetInsertCommand *TestWidgetInsertCommand::openPanel()
{
    QTest::keyClick(_fixture->editor.get(), Qt::Key_Space, Qt::ControlModifier);
    return WidgetInsertCommand::Instance;
}

void TestWidgetInsertCommand::shippedDatabase()
{
    WidgetInsertCommand panel;
    QCOMPARE(panel.groups(), QStringList({"arrows", "operators"}));
    QTabWidget *tabWidget = tabs(&panel);
    QCOMPARE(tabWidget->count(), 2);
    QCOMPARE(tabWidget->tabText(0), QString("arrows"));
    QCOMPARE(tabWidget->tabText(1), QString("operators"));
    QCOMPARE(tabWidget->tabPosition(), QTabWidget::West);
    QCOMPARE(panel.size(), QSize(463, 250));
    QVERIFY(panel.isHidden());
    QVERIFY(!panel.widgetTextEdit());
    for (int i = 0; i < 2; ++i) {
        QTableWidget *t = table(&panel, i);
        QVERIFY(t);
        QCOMPARE(t->columnCount(), 10);
        // Ten columns of 43 pixels take 430 of the panel's 463. The tabs on the left side take
        // their part of the rest, and the last column stretches over what remains.
        QCOMPARE(t->horizontalHeader()->defaultSectionSize(), 43);
        QVERIFY(t->horizontalHeader()->stretchLastSection());
        QVERIFY(t->horizontalHeader()->isHidden());
        QVERIFY(t->verticalHeader()->isHidden());
    }
    // The page with the arrows is left to shippedCells, which checks it cell by cell.
    QCOMPARE(describe(&panel).at(1), QString("operators: \\cup \\cap"));
}

void TestWidgetInsertCommand::shippedCells()
{
    WidgetInsertCommand panel;
    QTableWidget *arrows = table(&panel, 0);
    QVERIFY(arrows);
    // The 70 arrows fill seven rows of ten. Entry 23 of the list, \hookleftarrow, belongs in row
    // 2, column 3, both counted from 0.
    QCOMPARE(arrows->rowCount(), 7);
    for (int i = 0; i < ShippedArrows.size(); ++i) {
        const QTableWidgetItem *item = arrows->item(i / 10, i % 10);
        QVERIFY2(item, qPrintable(ShippedArrows.at(i)));
        QCOMPARE(item->data(Qt::StatusTipRole).toString(), ShippedArrows.at(i));
        QCOMPARE(item->data(Qt::ToolTipRole).toString(), ShippedArrows.at(i));
        // The flags are compared exactly: an editable cell would open a text field on a double
        // click instead of just being activated.
        QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QVERIFY2(hasPicture(item), qPrintable(ShippedArrows.at(i)));
    }
    QTableWidget *operators = table(&panel, 1);
    QCOMPARE(operators->rowCount(), 1);
    QVERIFY(hasPicture(operators->item(0, 0)));
    QVERIFY(hasPicture(operators->item(0, 1)));
    // Places behind the last command have no item at all, which describe() shows as "-".
    QVERIFY(!operators->item(0, 2));
}

void TestWidgetInsertCommand::pictureNames_data()
{
    // The rule behind the names: a capital letter gets a "-" in front, and every character other
    // than an ASCII letter becomes "_". "\a1{b}" gives "_a__b_", with one "_" each for the
    // backslash, the digit and the two braces.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "\\leftarrow"
                                << "_leftarrow";
    // The "-" keeps \Rightarrow and \rightarrow apart even where file names ignore case.
    QTest::newRow("capital first") << "\\Rightarrow"
                                   << "_-Rightarrow";
    QTest::newRow("capital inside") << "\\nRightarrow"
                                    << "_n-Rightarrow";
    QTest::newRow("two capitals") << "\\Lsh"
                                  << "_-Lsh";
    QTest::newRow("digits and signs") << "\\a1{b}"
                                      << "_a__b_";
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("\\é") << "__";
}

void TestWidgetInsertCommand::pictureNames()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QCOMPARE(commandPictureName(command), name);
    QCOMPARE(commandPicturePath(command), ":/data/commands/" + name + ".png");
}

// Every distinct command of the shipped database has a drawn picture, and there is no other.
void TestWidgetInsertCommand::everyCommandHasItsPicture()
{
    QStringList expected;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(_shipped);
        QVERIFY(db.open());
        QSqlQuery query("SELECT command FROM commands", db);
        while (query.next()) {
            // White space around a command is cut off before the name is built, just as the panel
            // does it when it fills its cells.
            const QString name = commandPictureName(query.value(0).toString().trimmed());
            // Repeated commands share one picture.
            if (!expected.contains(name + ".png"))
                expected << name + ".png";
        }
    }
    QSqlDatabase::removeDatabase("check");
    // The 70 arrows contain \rightarrow twice, which leaves 69, and \cup and \cap make it 71.
    QCOMPARE(expected.size(), 71);

    QStringList present = QDir(":/data/commands").entryList(QDir::Files);
    // The folder listing and the database rows come in different orders, so both lists are sorted
    // before the comparison, which fails for a missing picture as well as for a surplus one.
    present.sort();
    expected.sort();
    QCOMPARE(present, expected);
    for (const QString &name : expected) {
        const QImage image(":/data/commands/" + name);
        QVERIFY2(!image.isNull(), qPrintable(name));
        QCOMPARE(image.size(), QSize(32, 32));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        QVERIFY2(inked >= 8, qPrintable(name));
    }
}

void TestWidgetInsertCommand::fillRules_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("pages");
    // The letter g is left out of the commands because it names the group. The eleventh command,
    // l, starts the second row.
    QTest::newRow("eleven in one group")
        << Rows{{"a", "g"}, {"b", "g"}, {"c", "g"}, {"d", "g"}, {"e", "g"}, {"f", "g"},
                {"h", "g"}, {"i", "g"}, {"j", "g"}, {"k", "g"}, {"l", "g"}}
        << QStringList{"g: a b c d e f h i j k / l"};
    // The group is trimmed as well, so " g1" with a line break and "g1" land on the same page.
    QTest::newRow("white space trimmed")
        << Rows{{"  \\foo \n", " g1\n"}, {"\\bar", "g1"}} << QStringList{"g1: \\foo \\bar"};
    QTest::newRow("groups are case-sensitive")
        << Rows{{"a", "G"}, {"b", "g"}} << QStringList{"G: a", "g: b"};
    // Pages follow the first appearance of their group. Command d comes after the first row of g2
    // and is still added to the page of g1.
    QTest::newRow("interleaved groups keep every command")
        << Rows{{"a", "g1"}, {"b", "g1"}, {"c", "g2"}, {"d", "g1"}, {"e", "g2"}}
        << QStringList{"g1: a b d", "g2: c e"};
    QTest::newRow("duplicate command kept")
        << Rows{{"a", "g"}, {"a", "g"}} << QStringList{"g: a a"};
    QTest::newRow("empty table") << Rows{} << QStringList{};
}

void TestWidgetInsertCommand::fillRules()
{
    QFETCH(Rows, rows);
    QFETCH(QStringList, pages);
    // The row's tag is part of the file name, so no row opens a database filled by another.
    const QString path = databasePath(QString("fill-%1.sqlite").arg(QTest::currentDataTag()));
    QVERIFY(writeDatabase(path, rows));
    QSettings().setValue(DatabaseKey, path);
    WidgetInsertCommand panel;
    QCOMPARE(describe(&panel), pages);
}

void TestWidgetInsertCommand::unreadableDatabases_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("pages");
    // The pages designed in the form. They stay when the database cannot be opened; once it is
    // open they are removed, even if no commands can be read.
    const QStringList design{"Symboles: \\epsilon \\alpha \\beta", "Tab 2: "};
    QTest::newRow("cannot be opened") << "unopenable" << design;
    QTest::newRow("no table commands") << "no table" << QStringList{};
    // SQLite creates a missing file on opening and gives an empty database, so this case ends like
    // the one without the table.
    QTest::newRow("file missing") << "missing" << QStringList{};
}

void TestWidgetInsertCommand::unreadableDatabases()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, pages);
    QString path = databasePath("missing.sqlite");
    if (kind == "unopenable") {
        // SQLite creates a missing file but not a missing folder, so opening fails here.
        path = databasePath("no-folder/commands.sqlite");
        // The expectation is set up before the panel is built, and the test fails if the message
        // does not come. The path is escaped because characters such as its dots have a meaning in
        // an expression.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^Database " + QRegularExpression::escape(path) +
                                                " not found : .+"));
    } else if (kind == "no table") {
        path = databasePath("notable.sqlite");
        QVERIFY(writeDatabase(path, {}, false));
    }
    QSettings().setValue(DatabaseKey, path);
    WidgetInsertCommand panel;
    // The design-time cells carry their text, not a status tip.
    QStringList shown;
    for (int i = 0; i < tabs(&panel)->count(); ++i) {
        // Searches inside the page, since table() returns null for designed pages. "Tab 2" holds
        // no such table and gives an empty list.
        QTableWidget *t = qobject_cast<QTableWidget *>(
            tabs(&panel)->widget(i)->findChild<QTableWidget *>("tableWidget"));
        QStringList cells;
        for (int column = 0; t && column < 3; ++column)
            cells << t->item(0, column)->text();
        shown << tabs(&panel)->tabText(i) + ": " + cells.join(' ');
    }
    QCOMPARE(shown, pages);
    // Holds for the designed pages too: they are shown but do not count as groups.
    QVERIFY(panel.groups().isEmpty());
}

void TestWidgetInsertCommand::designPagesInsertNothing()
{
    QSettings().setValue(DatabaseKey, databasePath("no-folder/commands.sqlite"));
    // Has to come before showEditor, because creating an editor already creates the panel and with
    // it the message.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Database .* not found : "));
    showEditor(600, 400);
    _fixture->setText("ab@cd");
    WidgetInsertCommand *panel = openPanel();
    QVERIFY(panel && panel->isVisible());
    auto *t = panel->findChild<QTableWidget *>("tableWidget");
    QVERIFY(t);
    // Were the cell connected, it would insert this.
    t->item(0, 1)->setStatusTip("\\alpha");
    // visualItemRect is given in coordinates of the viewport, so the mouse events go to the
    // viewport and not to the table.
    const QRect cell = t->visualItemRect(t->item(0, 1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    // An insertion would hide the panel, so a visible panel and an unchanged text together show
    // that nothing was triggered.
    QVERIFY(panel->isVisible());
    QCOMPARE(_fixture->textWithMarks(), QString("ab@cd"));
}

void TestWidgetInsertCommand::commandWithoutPicture()
{
    const QString path = databasePath("nopicture.sqlite");
    QVERIFY(writeDatabase(path, {{"\\nopicture", "other"}}));
    QSettings().setValue(DatabaseKey, path);
    showEditor(600, 400);
    _fixture->setText("x@");
    WidgetInsertCommand *panel = openPanel();
    QTableWidgetItem *item = findItem(panel, "\\nopicture");
    QVERIFY(item);
    QVERIFY(!hasPicture(item));
    QCOMPARE(item->toolTip(), QString("\\nopicture"));
    // Emitting the signal tests the insertion alone, without mouse or key handling. A missing
    // picture must not stop a command from being inserted.
    emit item->tableWidget()->itemActivated(item);
    QCOMPARE(_fixture->textWithMarks(), QString("x\\nopicture@"));
}

void TestWidgetInsertCommand::activationInserts_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("double click") << "click"
                                  << "\\Rightarrow"
                                  << "ab@cd"
                                  << "ab\\Rightarrow@cd";
    QTest::newRow("enter") << "enter"
                           << "\\Rightarrow"
                           << "ab@cd"
                           << "ab\\Rightarrow@cd";
    QTest::newRow("return, other group") << "return"
                                         << "\\cap"
                                         << "$x@$"
                                         << "$x\\cap@$";
    // The command takes the place of the selected text, and the caret stands behind it.
    QTest::newRow("over a selection") << "click"
                                      << "\\mapsto"
                                      << "a«bc»d"
                                      << "a\\mapsto@d";
    QTest::newRow("before a brace") << "click"
                                    << "\\Lsh"
                                    << "{@}"
                                    << "{\\Lsh@}";
}

void TestWidgetInsertCommand::activationInserts()
{
    QFETCH(QString, how);
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    showEditor(600, 400);
    _fixture->setText(text);
    WidgetInsertCommand *panel = openPanel();
    QVERIFY(panel && panel->isVisible());
    QTableWidgetItem *item = findItem(panel, command);
    QVERIFY(item);
    QTableWidget *t = item->tableWidget();
    // The table must be on the current page, or the click would miss it and it could not take the
    // focus.
    tabs(panel)->setCurrentWidget(t);
    if (how == "click") {
        const QPoint centre = t->visualItemRect(item).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centre);
        // A single click only selects the cell; the double click is what inserts.
        QVERIFY(panel->isVisible());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, centre);
    } else {
        t->setCurrentItem(item);
        t->setFocus();
        QTRY_VERIFY(t->hasFocus());
        // Key_Enter is the key on the number pad and Key_Return the one on the main keyboard; both
        // have to activate the cell.
        QTest::keyClick(t, how == "enter" ? Qt::Key_Enter : Qt::Key_Return);
    }
    QCOMPARE(_fixture->textWithMarks(), expected);
    QVERIFY(panel->isHidden());
    // Typing must be able to go on in the editor, so the focus comes back from the hidden panel,
    // possibly with a later event.
    QTRY_VERIFY(_fixture->editor->hasFocus());
}

void TestWidgetInsertCommand::placedBelowTheCursorLine()
{
    showEditor(600, 500);
    _fixture->setText("first\nsec@ond\nthird");
    WidgetInsertCommand *panel = openPanel();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->parentWidget(), static_cast<QWidget *>(_fixture->editor.get()));
    QCOMPARE(panel->widgetTextEdit(), _fixture->editor.get());
    const QRect line = _fixture->editor->cursorRect();
    QCOMPARE(panel->geometry().left(), 0);
    QCOMPARE(panel->size(), QSize(463, 250));
    // The panel starts five pixels below the cursor's line. cursorRect counts from the viewport
    // and the panel's geometry from the editor, and the comparison allows one pixel of difference.
    QVERIFY2(qAbs(panel->geometry().top() - (line.top() + line.height() + 5)) <= 1,
             qPrintable(QString("panel at %1, line %2+%3")
                            .arg(panel->geometry().top())
                            .arg(line.top())
                            .arg(line.height())));
}

void TestWidgetInsertCommand::placedAboveNearTheBottom()
{
    showEditor(600, 320);
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QString("line %1").arg(i);
    _fixture->setText(lines.join('\n'));
    // A line whose panel would not fit below it.
    QTextCursor cursor = _fixture->editor->textCursor();
    int block = 0;
    // The panel needs 250 pixels plus a gap of 5 in a height of 320, so it fits below a line whose
    // bottom is at 65 or less. The loop stops at the first line below that mark, and at the latest
    // at block 29, the last one.
    while (_fixture->editor->cursorRect(cursor).bottom() + 5 + 250 <= 320 && block < 29) {
        cursor.setPosition(_fixture->document->findBlockByNumber(++block).position());
    }
    _fixture->editor->setTextCursor(cursor);
    const QRect line = _fixture->editor->cursorRect();
    // The chosen line must itself be in view, or its position would say nothing about the
    // placement.
    QVERIFY(line.bottom() < _fixture->editor->viewport()->height());
    WidgetInsertCommand *panel = openPanel();
    QVERIFY(panel && panel->isVisible());
    const int below = line.top() + line.height() + 5;
    // With below = top + height + 5, the expected position comes to the line's top minus 245,
    // whatever the line height is.
    QVERIFY2(qAbs(panel->geometry().top() - (below - 250 - line.height())) <= 1,
             qPrintable(QString("panel at %1, line %2+%3")
                            .arg(panel->geometry().top())
                            .arg(line.top())
                            .arg(line.height())));
    // A panel 250 high that starts at the line's top minus 245 has its last pixel row at top + 4;
    // the limit of 5 leaves the same one pixel of tolerance.
    QVERIFY(panel->geometry().bottom() <= line.top() + 5);
}

// The split editor: a second editor on the same document takes the panel and the commands.
void TestWidgetInsertCommand::followsTheEditorThatShowsIt()
{
    showEditor(600, 400);
    _fixture->setText("@first\nsecond");
    std::unique_ptr<WidgetTextEdit> owner(new WidgetTextEdit(nullptr));
    WidgetTextEdit &split = *owner;
    // Both editors work on one document but have their own cursors.
    split.setDocument(_fixture->document);
    split.resize(600, 400);
    split.show();
    WidgetInsertCommand *panel = openPanel();
    QCOMPARE(panel->parentWidget(), static_cast<QWidget *>(_fixture->editor.get()));

    QTextCursor cursor = split.textCursor();
    // The cursors are set apart, at the end here and at 0 in the fixture's editor, so the place of
    // the insertion tells which editor received the command.
    cursor.movePosition(QTextCursor::End);
    split.setTextCursor(cursor);
    QApplication::setActiveWindow(&split);
    QVERIFY(QTest::qWaitForWindowActive(&split));
    QTest::keyClick(&split, Qt::Key_Space, Qt::ControlModifier);
    // The existing panel moves over to the second editor; no second panel is made.
    QCOMPARE(WidgetInsertCommand::Instance, panel);
    QCOMPARE(panel->parentWidget(), static_cast<QWidget *>(&split));
    QCOMPARE(panel->widgetTextEdit(), &split);
    QVERIFY(panel->isVisible());

    QTableWidgetItem *item = findItem(panel, "\\uparrow");
    emit item->tableWidget()->itemActivated(item);
    QCOMPARE(_fixture->document->toPlainText(), QString("first\nsecond\\uparrow"));
    QCOMPARE(_fixture->editor->textCursor().position(), 0);
    QTRY_VERIFY(split.hasFocus());
    // The split editor goes first: it works on the fixture's document.
    owner.reset();
    // The panel had become a child of the split editor and was deleted with it, although the first
    // editor still exists.
    QVERIFY(!WidgetInsertCommand::Instance);
}

void TestWidgetInsertCommand::cursorMovesHide_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("arrow key") << "key";
    QTest::newRow("click") << "click";
    QTest::newRow("typing") << "type";
    QTest::newRow("set by code") << "code";
    QTest::newRow("in another editor") << "other";
}

void TestWidgetInsertCommand::cursorMovesHide()
{
    QFETCH(QString, move);
    showEditor(600, 400);
    _fixture->setText("ab@cd\nef");
    // Created before the panel opens, because setting up an editor already moves a cursor. During
    // the check its cursor then moves through setText alone.
    EditorFixture other;
    WidgetInsertCommand *panel = openPanel();
    QVERIFY(panel && panel->isVisible());
    if (move == "key") {
        QTest::keyClick(_fixture->editor.get(), Qt::Key_Right);
    } else if (move == "click") {
        // The cursor position at the start of the second line; the caret is in the first line, so
        // the click really moves it.
        const QRect end =
            _fixture->editor->cursorRect(QTextCursor(_fixture->document->findBlockByNumber(1)));
        QTest::mouseClick(_fixture->editor->viewport(), Qt::LeftButton, {}, end.center());
    } else if (move == "type") {
        QTest::keyClick(_fixture->editor.get(), Qt::Key_X);
    } else if (move == "code") {
        _fixture->editor->setCursorPosition(0);
    } else {
        // There is one panel for all editors, so a cursor move in an editor that does not show it
        // hides it as well.
        other.setText("x@y");
    }
    QVERIFY(panel->isHidden());
    // The panel is hidden but not deleted, so the next Ctrl+Space can show the same one.
    QCOMPARE(WidgetInsertCommand::Instance, panel);
}

void TestWidgetInsertCommand::cursorMoveCreatesThePanel()
{
    // Building an editor is enough to create the panel, hidden and without a parent. It does not
    // go with this fixture; cleanup deletes it.
    EditorFixture fixture;
    WidgetInsertCommand *panel = WidgetInsertCommand::Instance;
    QVERIFY(panel);
    QVERIFY(panel->isHidden());
    QVERIFY(!panel->parentWidget());
    QCOMPARE(panel->groups(), QStringList({"arrows", "operators"}));
    // Read once: a later change of the setting does not reach the existing panel.
    QSettings().setValue(DatabaseKey, databasePath("missing.sqlite"));
    // Another cursor move must find the existing panel and not build one from the changed setting.
    fixture.setText("a@b");
    QCOMPARE(WidgetInsertCommand::Instance, panel);
    QCOMPARE(panel->groups(), QStringList({"arrows", "operators"}));
}

void TestWidgetInsertCommand::panelDiesWithItsEditor()
{
    showEditor(600, 400);
    _fixture->setText("a@b");
    // A QPointer becomes null when its object is destroyed, which a plain pointer could not show.
    QPointer<WidgetInsertCommand> panel = openPanel();
    QVERIFY(panel);
    _fixture.reset();
    QVERIFY(!panel);
    QVERIFY(!WidgetInsertCommand::Instance);

    // After the first panel is gone, a new editor has to get a working one, filled from the
    // database again and connected so that \cup is inserted.
    showEditor(600, 400);
    _fixture->setText("c@d");
    WidgetInsertCommand *next = openPanel();
    QVERIFY(next && next->isVisible());
    QCOMPARE(next->groups(), QStringList({"arrows", "operators"}));
    emit table(next, 1)->itemActivated(table(next, 1)->item(0, 0));
    QCOMPARE(_fixture->textWithMarks(), QString("c\\cup@d"));
}

QTEST_MAIN(TestWidgetInsertCommand)
#include "tst_widgetinsertcommand.moc"
