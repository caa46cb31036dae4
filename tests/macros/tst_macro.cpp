/*
 * Checks, row by row, that a macro counts as a folder placeholder when the part of its name after
 * the last slash holds a backslash.
 */
#include <macros/macro.h>

#include <QtTest>

class TestMacro : public QObject
{
    Q_OBJECT
private slots:
    void folderPlaceholder_data();
    void folderPlaceholder();
};

void TestMacro::folderPlaceholder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("placeholder");
    QTest::newRow("macro") << "section" << false;
    QTest::newRow("macro in a folder") << "Greek/alpha" << false;
    QTest::newRow("placeholder of a folder") << "Empty/\\" << true;
    QTest::newRow("backslash in the own name") << "Greek/al\\pha" << true;
    QTest::newRow("backslash, no folder") << "al\\pha" << true;
    // Here the backslash stands before the slash and the own name is "alpha", so the answer is
    // false.
    QTest::newRow("backslash in the folder only") << "Gr\\eek/alpha" << false;
}

void TestMacro::folderPlaceholder()
{
    QFETCH(QString, name);
    QFETCH(bool, placeholder);
    Macro macro;
    macro.name = name;
    QCOMPARE(macro.isFolderPlaceholder(), placeholder);
    QVERIFY(Macro::folderPlaceholder(name).isFolderPlaceholder());
}

QTEST_MAIN(TestMacro)
#include "tst_macro.moc"
