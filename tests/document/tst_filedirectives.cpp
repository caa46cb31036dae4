/*
 * Checks what File reads out of a document's text: the %!TEX directives, the root file they lead
 * to, and the bibliography and input files it names. Tables feed the static functions first; then
 * files opened in a real editor show that open() and save() keep these results in the File as they
 * should. The tests share one temporary folder that initTestCase() fills once, so a test that
 * writes a document uses a name no other test relies on. The last test covers the list of child
 * files, which needs no file on disk.
 */
#include "tst_file_support.h"

namespace QTest {
// Lets a failing QCOMPARE print both associations, as the type's number and the file name. It has
// to stay in namespace QTest and ahead of the first comparison that uses it. The inner call takes
// the QString overload, which allocates the text that QCOMPARE later frees.
template <> char *toString(const FileAssociation &association)
{
    return toString(QString("{%1, %2}").arg(int(association.type)).arg(association.filename));
}
} // namespace QTest

namespace {

// QMap iterates in the order of its keys, so the expected lists are sorted by key and not by
// position in the text: "encoding" comes before "root" even if the root directive is written
// first.
QStringList pairs(const QMap<QString, QString> &map)
{
    QStringList list;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        list << it.key() + '=' + it.value();
    return list;
}

// Associations written as "bib:name" or "tex:name", the name relative to the document's folder.
QStringList describe(const QList<FileAssociation> &associations, const QString &folder)
{
    QStringList list;
    for (const FileAssociation &association : associations) {
        const QString type = association.type == FileType::Bibtex ? "bib"
                             : association.type == FileType::Tex  ? "tex"
                                                                  : "none";
        QString name = association.filename;
        // Comparing with the slash included keeps a sibling folder with a longer name from
        // matching. A name outside the folder stays absolute, so it shows up as a difference in
        // the comparison.
        if (name.startsWith(folder + '/'))
            name.remove(0, folder.size() + 1);
        list << type + ':' + name;
    }
    return list;
}

} // namespace

class TestFileDirectives : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void directives_data();
    void directives();
    void rootFilename_data();
    void rootFilename();
    void associations_data();
    void associations();
    void openAppliesDirectivesAndAssociations();
    void emptyReloadKeepsDirectivesAndAssociations();
    void saveUnderNewNameAndRoot_data();
    void saveUnderNewNameAndRoot();
    void children();

private:
    // Shared by all tests and rows of this class, and removed when the test object is destroyed.
    QTemporaryDir _dir;
};

void TestFileDirectives::initTestCase()
{
    QVERIFY(_dir.isValid());
    const QString d = _dir.path();
    writeBytes(d + "/refs.bib", "@book{a,}\n");
    writeBytes(d + "/other.bib", "@book{b,}\n");
    writeBytes(d + "/chapters/intro.tex", "intro\n");
    writeBytes(d + "/table.dat", "1 2\n");
    // With part.2 as the input name, this file is found only if ".2" is not taken for an
    // extension.
    writeBytes(d + "/part.2.tex", "part\n");
    // Has the name that an input of "folder" leads to, but is a folder, so a mere check for
    // existence would accept it.
    QDir().mkpath(d + "/folder.tex");
}

void TestFileDirectives::directives_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain") << "%!TEX program = xelatex\n" << QStringList{"program=xelatex"};
    // Blanks around the exclamation mark and any case of "tex" are accepted, and the key is turned
    // to lower case while the value is kept as written.
    QTest::newRow("blanks, lower-case tex, capitalised key") << "% ! tex Root = main\n"
                                                             << QStringList{"root=main"};
    QTest::newRow("upper-case key") << "%!TeX PROGRAM = lualatex\n"
                                    << QStringList{"program=lualatex"};
    QTest::newRow("value trimmed") << "%!TEX encoding =   ISO-8859-1  \n"
                                   << QStringList{"encoding=ISO-8859-1"};
    QTest::newRow("inside a line")
        << "text %!TEX spellcheck = fr_FR\nmore" << QStringList{"spellcheck=fr_FR"};
    // The line end is part of what is recognised, so the same text as in the first row yields
    // nothing without it.
    QTest::newRow("last line without line end") << "%!TEX program = xelatex" << QStringList();
    // A value runs to the end of its line, so root takes in the second directive, which is
    // nevertheless found as a directive of its own.
    QTest::newRow("two on one line") << "%!TEX root = a %!TEX program = b\n"
                                     << QStringList{"program=b", "root=a %!TEX program = b"};
    QTest::newRow("later replaces earlier") << "%!TEX program = a\n%!TEX program = b\n"
                                            << QStringList{"program=b"};
    QTest::newRow("hyphenated key") << "%!TEX spell-check = fr\n" << QStringList{"spell-check=fr"};
    // Keys consist of letters and hyphens; a digit or an underscore makes the whole directive
    // unrecognised instead of shortening the key.
    QTest::newRow("digit in key") << "%!TEX key2 = v\n" << QStringList();
    QTest::newRow("underscore in key") << "%!TEX my_key = v\n" << QStringList();
    QTest::newRow("no equals sign") << "%!TEX root main\n" << QStringList();
    QTest::newRow("no value") << "%!TEX root =\n" << QStringList();
    QTest::newRow("no exclamation mark") << "%TEX root = main\n" << QStringList();
    QTest::newRow("TS- key prefix dropped") << "%!TEX TS-program = pdflatex\n"
                                            << QStringList{"program=pdflatex"};
    QTest::newRow("ts- key prefix any case") << "%!TEX ts-Root = main\n"
                                             << QStringList{"root=main"};
    QTest::newRow("TS- kept inside a value") << "%!TEX root = TS-main\n"
                                             << QStringList{"root=TS-main"};
    // The prefix is dropped at the start of a key only.
    QTest::newRow("TS- kept inside a key") << "%!TEX my-ts-key = v\n" << QStringList{"my-ts-key=v"};
    QTest::newRow("several keys") << "%!TEX root = main\n%!TEX encoding = latin1\nbody\n"
                                  << QStringList{"encoding=latin1", "root=main"};
}

void TestFileDirectives::directives()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(pairs(File::texDirectives(text)), expected);
}

void TestFileDirectives::rootFilename_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("expected");

    // The null string tells the test to leave out the root key; a document without one is its own
    // root.
    QTest::newRow("no directive") << QString() << "/d/doc.tex"
                                  << "/d/doc.tex";
    QTest::newRow("relative without extension") << "main"
                                                << "/d/doc.tex"
                                                << "/d/main.tex";
    QTest::newRow("relative with extension") << "main.tex"
                                             << "/d/doc.tex"
                                             << "/d/main.tex";
    QTest::newRow("parent folder not normalised") << "../main"
                                                  << "/d/doc.tex"
                                                  << "/d/../main.tex";
    // The check for an existing extension is case-sensitive, so ".TEX" does not count and ".tex"
    // is added after it.
    QTest::newRow("upper-case extension") << "main.TEX"
                                          << "/d/doc.tex"
                                          << "/d/main.TEX.tex";
    QTest::newRow("absolute") << "/x/main.tex"
                              << "/d/doc.tex"
                              << "/x/main.tex";
    // The folder is cut at the last separator of either kind, and the backslash itself is kept in
    // the result.
    QTest::newRow("backslash folder") << "main"
                                      << "C:\\d\\doc.tex"
                                      << "C:\\d\\main.tex";
}

void TestFileDirectives::rootFilename()
{
    QFETCH(QString, root);
    QFETCH(QString, filename);
    QFETCH(QString, expected);
    // Another directive is present in each row, to show that it has no influence on the root.
    QMap<QString, QString> directives{{"program", "xelatex"}};
    if (!root.isNull())
        directives.insert("root", root);
    QCOMPARE(File::rootFilename(directives, filename), expected);
}

void TestFileDirectives::associations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("bibliography") << "\\bibliography{refs}" << QStringList{"bib:refs.bib"};
    // The suffix is added without looking at the name, so "refs.bib" leads to "refs.bib.bib",
    // which does not exist.
    QTest::newRow("bibliography with suffix looks for .bib.bib")
        << "\\bibliography{refs.bib}" << QStringList();
    // The first command decides alone: its file is missing, and the second one is not tried
    // although refs.bib exists.
    QTest::newRow("only the first bibliography")
        << "\\bibliography{missing}\n\\bibliography{refs}" << QStringList();
    // The text between the braces is not split at the comma, so the name looked for is
    // "refs,other.bib".
    QTest::newRow("two databases are one name") << "\\bibliography{refs,other}" << QStringList();
    QTest::newRow("input in a subfolder")
        << "\\input{chapters/intro}" << QStringList{"tex:chapters/intro.tex"};
    QTest::newRow("letter extension kept") << "\\input{table.dat}" << QStringList{"tex:table.dat"};
    QTest::newRow("digit extension gets .tex")
        << "\\input{part.2}" << QStringList{"tex:part.2.tex"};
    QTest::newRow("names are cleaned")
        << "\\bibliography{./refs}\\input{./chapters/../chapters/intro}"
        << QStringList{"bib:refs.bib", "tex:chapters/intro.tex"};
    QTest::newRow("missing input") << "\\input{nothere}" << QStringList();
    QTest::newRow("folder is no file") << "\\input{folder}" << QStringList();
    QTest::newRow("input in a comment counts")
        << "% \\input{chapters/intro}" << QStringList{"tex:chapters/intro.tex"};
    QTest::newRow("commands are case-sensitive")
        << "\\Input{chapters/intro}\\Bibliography{refs}" << QStringList();
    // The databases come first wherever they stand in the text, and an input named twice is listed
    // twice.
    QTest::newRow("bibliography first, then inputs in order")
        << "\\input{table.dat}\n\\bibliography{refs}\n\\input{chapters/intro}\n\\input{table.dat}"
        << QStringList{"bib:refs.bib", "tex:table.dat", "tex:chapters/intro.tex", "tex:table.dat"};
}

void TestFileDirectives::associations()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const QString folder = _dir.path();
    // doc.tex is not created in the folder: the function needs the name just to learn which folder
    // to search.
    QCOMPARE(describe(File::associatedFiles(text, folder + "/doc.tex"), folder), expected);

    // An absolute name between the braces gets the folder in front and is not found.
    QVERIFY(
        File::associatedFiles("\\input{" + folder + "/table.dat}", folder + "/doc.tex").isEmpty());
}

void TestFileDirectives::openAppliesDirectivesAndAssociations()
{
    const QString name = _dir.path() + "/chapter.tex";
    writeBytes(name, "% ! tex Root = main\n%!TEX program = xelatex\n\\bibliography{refs}\n"
                     "\\input{chapters/intro}\n");
    WidgetTextEdit editor(nullptr);
    File *file = editor.getCurrentFile();
    QVERIFY(file->open(name));

    QCOMPARE(pairs(file->getTexDirectives()), (QStringList{"program=xelatex", "root=main"}));
    // main.tex does not exist either; the root's name is worked out without checking for the file.
    QCOMPARE(file->getRootFilename(), _dir.path() + "/main.tex");
    QCOMPARE(describe(file->getAssociatedFiles(), _dir.path()),
             (QStringList{"bib:refs.bib", "tex:chapters/intro.tex"}));
    QCOMPARE(file->bibtexFiles(), QStringList{_dir.path() + "/refs.bib"});

    const FileAssociation intro = file->getAssociation(_dir.path() + "/chapters/intro.tex");
    QCOMPARE(intro.type, FileType::Tex);
    QCOMPARE(intro.filename, _dir.path() + "/chapters/intro.tex");
    // The lookup needs the exact full name, including case and extension. A name that is not found
    // gives a default-constructed association rather than an error.
    QCOMPARE(file->getAssociation(_dir.path() + "/Chapters/intro.tex"), FileAssociation());
    QCOMPARE(file->getAssociation(_dir.path() + "/chapters/intro"), FileAssociation());
}

void TestFileDirectives::emptyReloadKeepsDirectivesAndAssociations()
{
    const QString name = _dir.path() + "/emptied.tex";
    writeBytes(name, "%!TEX root = main\n\\input{table.dat}\n");
    WidgetTextEdit editor(nullptr);
    File *file = editor.getCurrentFile();
    QVERIFY(file->open(name));
    writeBytes(name, "");
    // Without a name, open() reads the current file again, now empty.
    QVERIFY(file->open());

    QCOMPARE(editor.toPlainText(), QString());
    // The editor shows the empty text, but the directives and associations of the previous reading
    // stay in force, and so does the root.
    QCOMPARE(pairs(file->getTexDirectives()), QStringList{"root=main"});
    QCOMPARE(describe(file->getAssociatedFiles(), _dir.path()), QStringList{"tex:table.dat"});
    QCOMPARE(file->getRootFilename(), _dir.path() + "/main.tex");
}

void TestFileDirectives::saveUnderNewNameAndRoot_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedRoot");

    QTest::newRow("without root the new name is the master") << "body\n"
                                                             << "new/saved.tex";
    QTest::newRow("root directive keeps its master") << "%!TEX root = main\nbody\n"
                                                     << "main.tex";
}

void TestFileDirectives::saveUnderNewNameAndRoot()
{
    QFETCH(QString, text);
    QFETCH(QString, expectedRoot);
    const QString name = _dir.path() + "/rooted.tex";
    writeBytes(name, text.toUtf8());
    // Succeeds also for the second row, when the folder is already there.
    QDir(_dir.path()).mkpath("new");
    WidgetTextEdit editor(nullptr);
    File *file = editor.getCurrentFile();
    QVERIFY(file->open(name));

    // A plain save keeps the master that linking gave the document.
    const QString root = file->getRootFilename();
    // Stands in for linking: this name comes neither from the text nor from the file name, so a
    // save that worked out the root again would lose it.
    file->setRootFilename("/linked/master.tex");
    QVERIFY(file->save(false));
    QCOMPARE(file->getRootFilename(), QString("/linked/master.tex"));
    // Puts back the root found by open(), since the save under a new name is to start from that
    // one.
    file->setRootFilename(root);

    QVERIFY(file->save(_dir.path() + "/new/saved.tex", false));
    QCOMPARE(file->getFilename(), _dir.path() + "/new/saved.tex");
    // A relative root stays resolved against the folder it was read in.
    QCOMPARE(file->getRootFilename(), _dir.path() + '/' + expectedRoot);
}

void TestFileDirectives::children()
{
    WidgetTextEdit master(nullptr), first(nullptr), second(nullptr);
    File *file = master.getCurrentFile();
    file->addChild(first.getCurrentFile());
    file->addChild(second.getCurrentFile());
    // The same child added again is kept as a second entry, at the end of the list.
    file->addChild(first.getCurrentFile());
    QCOMPARE(file->getChildren(), (QList<File *>{first.getCurrentFile(), second.getCurrentFile(),
                                                 first.getCurrentFile()}));
    // One call takes out both entries of the child, so just the second document remains.
    file->removeChild(first.getCurrentFile());
    QCOMPARE(file->getChildren(), QList<File *>{second.getCurrentFile()});
    {
        // Its File is destroyed with the editor at the end of the block, while it is still in the
        // list of children.
        WidgetTextEdit gone(nullptr);
        file->addChild(gone.getCurrentFile());
    }
    // A child destroyed without being unlinked is no longer handed out.
    QCOMPARE(file->getChildren(), QList<File *>{second.getCurrentFile()});
}

// Creates a QApplication, which the editor widgets in these tests need.
QTEST_MAIN(TestFileDirectives)
#include "tst_filedirectives.moc"
