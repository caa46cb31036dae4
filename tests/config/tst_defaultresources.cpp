/*
 * Checks the data compiled into the program's Qt resources: the SQLite table of LaTeX commands,
 * the default macros and the completion word lists. Commands and macros are compared with values
 * written out here, so a deliberate change to them needs the same change in the expected values.
 * Macros are tested twice, once parsed by readMacro() against a table of fields and once as raw
 * text against a fixed line layout. The tests share no state and do not depend on the order they
 * run in.
 */
#include <config/configmanager.h>

#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Fields of one macro file as readMacro() extracts them. These defaults are also the result for a
// file that can't be opened, so readOnly == false makes such a file fail the first check in
// defaultMacros().
struct MacroFields
{
    QString description;
    QString keys;
    QString leftWord;
    QString content;
    bool readOnly = false;
};

// Reacts to start tags alone, so the order and nesting of elements do not matter here;
// macroFilesFollowTheTemplate() pins the layout. Malformed XML ends the loop too, since atEnd()
// turns true on an error, and the fields read up to that point are returned.
MacroFields readMacro(const QString &path)
{
    MacroFields fields;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fields;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("macro")) {
            // A missing attribute gives an empty value and counts as not read-only, and so does a
            // text other than "1", such as "true".
            fields.readOnly =
                xml.attributes().value(QLatin1String("readOnly")) == QLatin1String("1");
        } else if (name == QLatin1String("description")) {
            // readElementText() moves the reader on to the matching end tag, so the loop resumes
            // behind the element.
            fields.description = xml.readElementText().trimmed();
        } else if (name == QLatin1String("keys")) {
            fields.keys = xml.readElementText().trimmed();
        } else if (name == QLatin1String("leftWord")) {
            // The files keep the pattern on a line of its own, indented with tabs. Without the
            // trim that whitespace would become part of the regular expression.
            fields.leftWord = xml.readElementText().trimmed();
        } else if (name == QLatin1String("content")) {
            // Not trimmed, because leading and trailing line breaks belong to the inserted text:
            // the content of the array macro begins and ends with one.
            fields.content = xml.readElementText();
        }
    }
    return fields;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is no test itself: it fills the table for the slot of the same name, which then runs once
// per row.
class TestDefaultResources : public QObject
{
    Q_OBJECT

private slots:
    void commandsDatabase();
    void defaultMacros_data();
    void defaultMacros();
    void macroFilesFollowTheTemplate();
    void wordLists_data();
    void wordLists();
    void wordListAliases();
};

void TestDefaultResources::commandsDatabase()
{
    // SQLite opens files by their path in the file system and can't read a Qt resource, so the
    // database is copied out first. The folder and the copy are removed when this object goes out
    // of scope.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("commands.sqlite"));
    QVERIFY(QFile::copy(QStringLiteral(":/data/commands.sqlite"), path));
    {
        // The handle and the query live in an inner block because removeDatabase() must run when
        // no object uses the connection any more; otherwise Qt warns and their queries stop
        // working. The name "check" keeps this connection apart from the default one.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);

        QVERIFY(query.exec(QStringLiteral("PRAGMA table_info(commands)")));
        QStringList columns;
        while (query.next())
            columns << query.value(1).toString() + QLatin1Char(' ') + query.value(2).toString();
        QCOMPARE(columns,
                 QStringList({QStringLiteral("math_environment NUMERIC"),
                              QStringLiteral("command TEXT"), QStringLiteral("command_group TEXT"),
                              QStringLiteral("description TEXT")}));

        // The 72 commands in table order, which agrees with the 70 and 2 counted per group below.
        // \rightarrow appears twice, as the second and the sixth entry, so this has to stay a list
        // and can't become a set.
        const QString expected = QStringLiteral(
            "\\leftarrow \\rightarrow \\cup \\cap \\leftrightarrow \\rightarrow \\mapsto "
            "\\longleftarrow \\longleftrightarrow \\longrightarrow \\longmapsto \\downarrow "
            "\\updownarrow \\uparrow \\nwarrow \\searrow \\nearrow \\swarrow \\textdownarrow "
            "\\textuparrow \\textleftarrow \\textrightarrow \\nleftarrow \\nleftrightarrow "
            "\\nrightarrow \\hookleftarrow \\hookrightarrow \\twoheadleftarrow "
            "\\twoheadrightarrow \\leftarrowtail \\rightarrowtail \\Leftarrow \\Leftrightarrow "
            "\\Rightarrow \\Longleftarrow \\Longleftrightarrow \\Longrightarrow \\Updownarrow "
            "\\Uparrow \\Downarrow \\nLeftarrow \\nLeftrightarrow \\nRightarrow "
            "\\leftleftarrows \\leftrightarrows \\rightleftarrows \\rightrightarrows "
            "\\downdownarrows \\upuparrows \\circlearrowleft \\circlearrowright "
            "\\curvearrowleft \\curvearrowright \\Lsh \\Rsh \\looparrowleft \\looparrowright "
            "\\dashleftarrow \\dashrightarrow \\leftrightsquigarrow \\rightsquigarrow "
            "\\Lleftarrow \\leftharpoondown \\rightharpoondown \\leftharpoonup "
            "\\rightharpoonup \\rightleftharpoons \\leftrightharpoons \\downharpoonleft "
            "\\upharpoonleft \\downharpoonright \\upharpoonright");
        // These four are expected with math_environment 0, the other commands with 1.
        const QStringList textMode = {
            QStringLiteral("\\textdownarrow"), QStringLiteral("\\textuparrow"),
            QStringLiteral("\\textleftarrow"), QStringLiteral("\\textrightarrow")};

        // "description IS NULL" comes back as 1 or 0, which lets the loop tell a NULL from an
        // empty string; read as text, both would be empty.
        QVERIFY(query.exec(
            QStringLiteral("SELECT math_environment, command, command_group, description IS NULL "
                           "FROM commands")));
        QStringList commands;
        QMap<QString, int> groups;
        int row = 0;
        while (query.next()) {
            ++row;
            const QString command = query.value(1).toString();
            const QString group = query.value(2).toString();
            commands << command;
            // Trimmed because some names end in a line break. Untrimmed, the same name with and
            // without the break would be counted as two groups.
            groups[group.trimmed()]++;
            QCOMPARE(query.value(0).toInt(), textMode.contains(command) ? 0 : 1);
            // The stored group has a trailing line break in the first and third row, \leftarrow
            // and \cup, and in no other. This pins the data exactly as it is, so removing those
            // breaks from the table means changing this line too.
            QCOMPARE(group.endsWith(QLatin1Char('\n')), row == 1 || row == 3);
            QVERIFY(query.value(3).toBool());
        }
        QCOMPARE(commands, expected.split(QLatin1Char(' ')));
        QCOMPARE(groups.value(QStringLiteral("arrows")), 70);
        QCOMPARE(groups.value(QStringLiteral("operators")), 2);
        // Rules out a third group; the two counts alone would not notice one.
        QCOMPARE(groups.size(), 2);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// One row per macro file. The first column is the path below :/data/macros without the extension,
// from which defaultMacros() builds the resource path. The twelve rows match the file count in
// macroFilesFollowTheTemplate(), so a new macro needs a row here and a higher count there.
void TestDefaultResources::defaultMacros_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("leftWord");
    QTest::addColumn<QString>("content");

    QTest::newRow("simple document") << "Document/simple document"
                                     << "Simple Document"
                                     << "Ctrl+Shift+N"
                                     << ".*"
                                     << "<?editor.stopScriptEvaluation();\n"
                                        "if (editor.plainText.length > 0)\n"
                                        "    useEditor(window.newFile().widgetTextEdit());\n"
                                        "?>\n"
                                        "\\documentclass{${Type}}\n"
                                        "\n"
                                        "\\begin{document}\n"
                                        "\n"
                                        "\\title{${Title}}\n"
                                        "\\author{${Author}}\n"
                                        "\\maketitle\n"
                                        "\n"
                                        "\\end{document}\n"
                                        "<?cursor.position = 17;\n"
                                        "cursor.apply();?>";
    // Two levels of escaping meet in the script part: the four backslashes in this source are two
    // in the macro file, and the string literal inside the macro's script turns those into the
    // single one of \item.
    QTest::newRow("begin end") << "Insert begin end"
                               << "Begin End Environment"
                               << "Ctrl+E"
                               << "([^\\n ]*)"
                               << "\\begin{${1:environment}}\n"
                                  "    <?if (environment == 'itemize' || environment == "
                                  "'enumerate')\n"
                                  "    write('\\\\item ');\n"
                                  "else if (environment == 'description')\n"
                                  "    write('\\\\item[ ] ');?>${text}\n"
                                  "\\end{${1:environment}}";
    // Shares Ctrl+E with the row above; the left word patterns tell the two apart. The one above
    // matches text without a space or line break, such as "itemize", and this one needs at least
    // one of them, as in "some text".
    QTest::newRow("wrap") << "Wrap Begin-End"
                          << "Wrap Begin-End"
                          << "Ctrl+E"
                          << "(.*[\\n ].*)"
                          << "\\begin{${environment}}\n"
                             "    <?if (environment == 'itemize' || environment == "
                             "'enumerate')\n"
                             "    write('\\\\item ');\n"
                             "else if (environment == 'description')\n"
                             "    write('\\\\item[ ] ');?>${1:text}\n"
                             "\\end{${environment}}";
    // The pattern accepts unfinished forms of the word from three letters on: "des" and "descr"
    // match, "de" alone does not.
    QTest::newRow("description") << "Lists/description"
                                 << "Insert description"
                                 << "Tab"
                                 << "(de(s|sc|scr|scri|scrip|script|scripti|scriptio|scription))"
                                 << "\\begin{description}\n\\item[ ] ${Text}\n\\end{description}";
    QTest::newRow("enumerate") << "Lists/enumerate"
                               << "Insert enumerate"
                               << "Tab"
                               << "(en(u|um|ume|umer|umera|umerat|umerate))"
                               << "\\begin{enumerate}\n\\item ${Text}\n\\end{enumerate}";
    QTest::newRow("itemize") << "Lists/itemize"
                             << "Insert itemize"
                             << "Tab"
                             << "(it(e|em|emi|emiz|emize))"
                             << "\\begin{itemize}\n\\item ${Text}\n\\end{itemize}";
    // An empty keys column stands for a macro without a shortcut. A null QString equals an empty
    // one, so a missing element would pass here; the template test is what requires the keys line.
    QTest::newRow("array") << "Mathematics/array"
                           << "Insert array"
                           << ""
                           << ".*"
                           << "\n\\[\n\\left(\n\\begin{array}{ccc}\n${}  &   &   \\\\\n"
                              "  &   &   \\\\\n  &   &   \n\\end{array}\n\\right)\n\\]\n";
    QTest::newRow("equation") << "Mathematics/equation"
                              << "Insert equation"
                              << ""
                              << "(.*)"
                              << "\\begin{equation}\n    ${1:Equation}\n\\end{equation}";
    QTest::newRow("paragraph") << "Structure/paragraph"
                               << "Paragraph"
                               << "Tab"
                               << "(pa(r|ra|rag|ragr|ragra|ragrap|ragraph))"
                               << "\\paragraph{${name}}";
    QTest::newRow("section") << "Structure/section"
                             << "Section"
                             << "Tab"
                             << "(sec|sect|secti|sectio|section)"
                             << "\\section{${name}}";
    // Matches from "subse" on. With the anchors that defaultMacros() adds, "subsubse" does not
    // match here but in the row below, so the two patterns never accept the same word.
    QTest::newRow("subsection") << "Structure/subsection"
                                << "Subsection"
                                << "Tab"
                                << "(sub(se|sec|sect|secti|sectio|section))"
                                << "\\subsection{${name}}";
    QTest::newRow("subsubsection") << "Structure/subsubsection"
                                   << "Subsubsection"
                                   << "Tab"
                                   << "(subsub(se|sec|sect|secti|sectio|section))"
                                   << "\\subsubsection{${name}}";
}

// Parses one macro file and compares each field with its row, which shows both that the file
// exists under that path and that its XML still yields the expected text.
void TestDefaultResources::defaultMacros()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, keys);
    QFETCH(QString, leftWord);
    QFETCH(QString, content);

    const MacroFields macro =
        readMacro(QStringLiteral(":/data/macros/") + name + QStringLiteral(".vellumora-macro"));
    // Comes first because it also catches a file that could not be opened, for which readMacro()
    // leaves this false.
    QVERIFY(macro.readOnly);
    QCOMPARE(macro.description, description);
    QCOMPARE(macro.keys, keys);
    QCOMPARE(macro.leftWord, leftWord);
    QCOMPARE(macro.content, content);
    // Compiles the pattern between anchors and checks its syntax alone; an unbalanced parenthesis
    // would fail here. What the pattern matches is not tested.
    QVERIFY(QRegExp(QLatin1Char('^') + leftWord + QLatin1Char('$')).isValid());
}

// Compares the raw text of the macro files line by line, since an XML parser would hide
// differences in indentation and line breaks. The files are found by walking the resource folder,
// so one without a row in defaultMacros_data() is covered too.
void TestDefaultResources::macroFilesFollowTheTemplate()
{
    QDirIterator files(QStringLiteral(":/data/macros"), QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QVERIFY2(path.endsWith(QLatin1String(".vellumora-macro")), qPrintable(path));
        QFile file(path);
        // Opened without QIODevice::Text, so a CRLF line end would keep its \r and fail the exact
        // comparisons below.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QStringList lines =
            text.left(text.indexOf(QLatin1String("<content>"))).split(QLatin1Char('\n'));
        // Eight complete lines plus the indentation in front of the content tag, which split()
        // returns as the ninth entry; it is compared with four spaces below.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.at(0), QStringLiteral("<macro readOnly=\"1\">"));
        QVERIFY(lines.at(1).startsWith(QLatin1String("    <description>")));
        QCOMPARE(lines.at(2), QStringLiteral("    <trigger>"));
        QVERIFY(lines.at(3).startsWith(QLatin1String("    \t<keys>")));
        QCOMPARE(lines.at(4), QStringLiteral("    \t<leftWord>"));
        QVERIFY(lines.at(5).startsWith(QLatin1String("    \t\t")));
        QCOMPARE(lines.at(6), QStringLiteral("    \t</leftWord>"));
        QCOMPARE(lines.at(7), QStringLiteral("    </trigger>"));
        QCOMPARE(lines.at(8), QStringLiteral("    "));
        // The content has to be a CDATA section, and no line break may follow the closing macro
        // tag.
        QVERIFY(text.endsWith(QLatin1String("]]></content>\n</macro>")));
        ++count;
    }
    // Also guards the loop itself: with an empty or missing folder it would run zero times and
    // check nothing.
    QCOMPARE(count, 12);
}

// Takes the paths from the program's own list of default completion files, so a file added there
// is tested without a change here.
void TestDefaultResources::wordLists_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : ConfigManager::DefaultCompletionFiles)
        QTest::newRow(qPrintable(path)) << path;
}

// Checks the syntax of one word list line by line. Failures print the offending line through
// QVERIFY2.
void TestDefaultResources::wordLists()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream stream(&file);
    QStringList entries;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // Blank lines and comments are skipped. The line is not trimmed, so one holding just
        // spaces, or an indented entry, fails the check for the leading backslash.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QVERIFY2(line.startsWith(QLatin1Char('\\')), qPrintable(line));
        // Compares whole lines, suffix included: an entry with "#m" and the same entry without it
        // are not duplicates.
        QVERIFY2(!entries.contains(line), qPrintable(line));
        // A placeholder is "@" and a name; a suffix is only ever the math mark.
        QVERIFY2(!line.contains(QRegExp(QStringLiteral("@[^a-zA-Z0-9]|@$"))), qPrintable(line));
        // Finds a '#' that is not escaped as \#. The match starts at the character before it,
        // hence the + 1: in "\alpha#m" the index is 5 and mid(6) gives "#m".
        const int suffix = line.indexOf(QRegExp(QStringLiteral("[^\\\\]#")));
        if (suffix >= 0)
            QCOMPARE(line.mid(suffix + 1), QStringLiteral("#m"));
        entries << line;
    }
    // Catches a list that is empty or cut short, which the loop would accept; 51 entries are the
    // least that pass.
    QVERIFY(entries.size() > 50);
}

// Checks that each alias line has the form name=file and that the file on the right is in the
// completion folder of the resources. The name on the left is not checked.
void TestDefaultResources::wordListAliases()
{
    QFile file(QStringLiteral(":/completion/cwlAliases.dat"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int aliases = 0;
    while (!file.atEnd()) {
        // readLine() keeps the line end; without the trim it would become part of the file name
        // and the lookup would fail.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        QCOMPARE(parts.size(), 2);
        QVERIFY2(QFile::exists(QStringLiteral(":/completion/") + parts.at(1)), qPrintable(line));
        ++aliases;
    }
    // A file of nothing but comments would otherwise pass.
    QVERIFY(aliases > 0);
}

// A QCoreApplication is enough because no test here creates a widget. The moc include that follows
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDefaultResources)
#include "tst_defaultresources.moc"
