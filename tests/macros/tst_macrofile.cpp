/*
 * Checks how a Macro is turned into XML and how such XML is read back, working on strings in
 * memory. Writer tests compare toXml() with exact expected text, reader tests feed XML to
 * parseMacro through readMacro, and the round trip joins both directions. Tests that need the
 * refusal text or a second parse drive a MacroXmlHandler and a QXmlSimpleReader themselves, where
 * reset() has to come between two files. Expected values come from makeMacro and expectedFile, so
 * a change of format or parsing rules must be matched there or in the data rows.
 */
#include <macros/macro.h>
#include <macros/macroxmlhandler.h>

#include <QtTest>

#include "macrofixture.h"

// The QXml SAX classes used below are deprecated in Qt 5.15 and would otherwise warn at each use.
QT_WARNING_DISABLE_DEPRECATED

namespace QTest {
// QCOMPARE calls this to print both macros when they differ. QtTest frees the result with
// delete[], hence qstrdup, which also copies the bytes before the temporary QByteArray dies.
template <> char *toString(const Macro &macro)
{
    // The single arg() call with all values replaces the markers in one pass, so a value such as
    // "%2" is printed as it stands.
    return qstrdup(QStringLiteral("Macro(name=%1 keys=%2 leftWord=%3 description=%4 readOnly=%5 "
                                  "content=%6)")
                       .arg(macro.name, macro.keys, macro.leftWord, macro.description,
                            macro.readOnly ? QStringLiteral("1") : QStringLiteral("0"),
                            macro.content)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

namespace {

// The XML holds no name, so the caller supplies it. The default "m" matches the name makeMacro
// gives, which lets results be compared directly.
bool readMacro(const QString &xml, Macro *macro, const QString &name = QStringLiteral("m"))
{
    QXmlInputSource source;
    source.setData(xml);
    return parseMacro(&source, name, macro);
}

Macro makeMacro(const QString &description, const QString &keys, const QString &leftWord,
                const QString &content, bool readOnly)
{
    // The initialiser follows the member order of Macro, which differs from the parameter order:
    // content comes before leftWord and description. All of these are strings, so a swap would
    // compile unnoticed.
    return Macro{QStringLiteral("m"), keys, content, leftWord, description, readOnly};
}

// The ten lines of a macro file, written out independently of the writer.
QString expectedFile(const QString &attribute, const QString &description, const QString &keys,
                     const QString &leftWord, const QString &content)
{
    // Values are inserted raw, so callers pass them already escaped. An empty attribute leaves the
    // space in place and gives "<macro >".
    return QStringList({"<macro " + attribute + ">",
                        "    <description>" + description + "</description>", "    <trigger>",
                        "    \t<keys>" + keys + "</keys>", "    \t<leftWord>",
                        "    \t\t" + leftWord, "    \t</leftWord>", "    </trigger>",
                        "    <content><![CDATA[" + content + "]]></content>", "</macro>"})
        .join('\n');
}

// A macro element holding `inner` under `depth` levels of other elements.
QString nested(int depth, const QString &inner)
{
    // An element in `inner` sits at level depth + 2, counting the macro element and itself.
    return "<macro>" + QStringLiteral("<a>").repeated(depth) + inner +
           QStringLiteral("</a>").repeated(depth) + "</macro>";
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name, which then runs once per row.
class TestMacroFile : public QObject
{
    Q_OBJECT
private slots:
    void templateShape();
    void writer_data();
    void writer();
    void roundTrip_data();
    void roundTrip();
    void reader_data();
    void reader();
    void readerKeepsLastCDATA();
    void refused_data();
    void refused();
    void fatalErrorWarns();
    void handlerResets();
};

void TestMacroFile::templateShape()
{
    const QString text = Macro::xmlTemplate();
    // The exact length makes even a change of white space in the template fail here; ten parts
    // from the split mean nine line breaks.
    QCOMPARE(text.size(), 183);
    QCOMPARE(text.split(QLatin1Char('\n')).size(), 10);
    QVERIFY(!text.endsWith(QLatin1Char('\n')));
}

void TestMacroFile::writer_data()
{
    QTest::addColumn<Macro>("macro");
    QTest::addColumn<QString>("expected");

    // Written out literally instead of through expectedFile, so this row does not depend on that
    // helper.
    QTest::newRow("locked") << makeMacro("Section", "Tab", "(sec|section)", "\\section{${name}}",
                                         true)
                            << QStringLiteral("<macro readOnly=\"1\">\n"
                                              "    <description>Section</description>\n"
                                              "    <trigger>\n"
                                              "    \t<keys>Tab</keys>\n"
                                              "    \t<leftWord>\n"
                                              "    \t\t(sec|section)\n"
                                              "    \t</leftWord>\n"
                                              "    </trigger>\n"
                                              "    <content><![CDATA[\\section{${name}}]]>"
                                              "</content>\n"
                                              "</macro>");
    QTest::newRow("unlocked, empty")
        << makeMacro("", "", "", "", false) << expectedFile("", "", "", "", "");
    // Description, keys and leftWord are escaped while content stays raw inside CDATA. The percent
    // markers must survive, which replacing the template's markers one after another would not
    // ensure: a "%2" brought in by one value could be filled by the next.
    QTest::newRow("markup characters and markers in values")
        << makeMacro("a & <b> %2", "Ctrl+<", "%3 > %5", "x %1 <y> & 'q'\n\t\\z", false)
        << expectedFile("", "a &amp; &lt;b&gt; %2", "Ctrl+&lt;", "%3 &gt; %5",
                        "x %1 <y> & 'q'\n\t\\z");
    // A CDATA section cannot contain its own end sequence, so it is cut in two: the first section
    // ends after "a]]" and the second starts with ">b".
    QTest::newRow("content holding the CDATA end")
        << makeMacro("d", "", "", "a]]>b", false)
        << expectedFile("", "d", "", "", "a]]]]><![CDATA[>b");
}

void TestMacroFile::writer()
{
    QFETCH(Macro, macro);
    QFETCH(QString, expected);
    QCOMPARE(macro.toXml(), expected);
}

void TestMacroFile::roundTrip_data()
{
    QTest::addColumn<Macro>("macro");
    // The expected macro has its own column because reading trims some fields, so the result may
    // differ from what was written.
    QTest::addColumn<Macro>("expected");

    const Macro beginEnd = makeMacro("Begin End Environment", "Ctrl+E", "([^\\n ]*)",
                                     "\\begin{${1:environment}}\n    <?if (a < b && c > 'd')"
                                     " write(\"\\\\item \");?>${text}\n\\end{${1:environment}}",
                                     true);
    QTest::newRow("script content, locked") << beginEnd << beginEnd;
    const Macro markup = makeMacro("x & <y>", "Ctrl+Shift+N", "(a|b)<c>", "", false);
    QTest::newRow("markup characters") << markup << markup;
    // Description, keys and leftWord lose their outer white space, including the line breaks and
    // tabs the writer puts around leftWord. Content must come back character for character.
    Macro padded = makeMacro("  spaced  ", " Tab\t", "\n (x) \n", "  kept \n", false);
    Macro trimmed = padded;
    trimmed.description = "spaced";
    trimmed.keys = "Tab";
    trimmed.leftWord = "(x)";
    QTest::newRow("white space trimmed except in content") << padded << trimmed;
    // End sequences at the start, at the end and back to back; the reader has to join the split
    // sections again without losing a character.
    const Macro cdataEnd = makeMacro("", "", "", "]]>a]]>]]>b]]>", false);
    QTest::newRow("CDATA end sequences") << cdataEnd << cdataEnd;
}

void TestMacroFile::roundTrip()
{
    QFETCH(Macro, macro);
    QFETCH(Macro, expected);
    Macro read;
    QVERIFY(readMacro(macro.toXml(), &read));
    QCOMPARE(read, expected);
}

void TestMacroFile::reader_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<Macro>("expected");

    // Takes just the opening tag and appends a fixed body with the closing tag, so these rows
    // differ in nothing but the root element.
    const auto file = [](const QString &macroElement) {
        return macroElement + QStringLiteral("<description>d</description><trigger><keys>k</keys>"
                                             "<leftWord>w</leftWord></trigger>"
                                             "<content><![CDATA[c]]></content></macro>");
    };
    const Macro unlocked = makeMacro("d", "k", "w", "c", false);
    const Macro locked = makeMacro("d", "k", "w", "c", true);
    QTest::newRow("no attribute") << file("<macro>") << unlocked;
    QTest::newRow("readOnly 1") << file("<macro readOnly=\"1\">") << locked;
    QTest::newRow("readOnly 2") << file("<macro readOnly=\"2\">") << locked;
    // Of the values tried, the nonzero numbers 1 and 2 lock the macro, while 0, the word true and
    // an empty value leave it unlocked.
    QTest::newRow("readOnly 0") << file("<macro readOnly=\"0\">") << unlocked;
    QTest::newRow("readOnly true") << file("<macro readOnly=\"true\">") << unlocked;
    QTest::newRow("readOnly empty") << file("<macro readOnly=\"\">") << unlocked;
    // Attribute names are matched with their case, unlike element names in the next row.
    QTest::newRow("attribute in other case") << file("<macro READONLY=\"1\">") << unlocked;
    QTest::newRow("element names in capitals")
        << QStringLiteral("<MACRO readOnly=\"1\"><DESCRIPTION>d</DESCRIPTION><Trigger>"
                          "<KeyS>k</KeyS><LEFTWORD>w</LEFTWORD></Trigger>"
                          "<Content><![CDATA[c]]></Content></MACRO>")
        << locked;
    QTest::newRow("entities decoded")
        << QStringLiteral("<macro><description>a &amp; &lt;b&gt; &#65;</description></macro>")
        << makeMacro("a & <b> A", "", "", "", false);
    // Content is taken from CDATA sections alone; plain text in the element is dropped without
    // failing the parse.
    QTest::newRow("content without CDATA")
        << QStringLiteral("<macro><content>plain text</content></macro>")
        << makeMacro("", "", "", "", false);
    // Well-formed XML without known elements is accepted and gives an empty, unlocked macro.
    QTest::newRow("no macro elements")
        << QStringLiteral("<other><x>y</x></other>") << makeMacro("", "", "", "", false);
    QTest::newRow("content keeps white space")
        << QStringLiteral("<macro><content>  <![CDATA[\n  a  \n]]>  </content></macro>")
        << makeMacro("", "", "", "\n  a  \n", false);
    // With a bound of 64, 62 inner levels plus macro and description make exactly 64, which is
    // still accepted. The refused counterpart reaches 65.
    QTest::newRow("nesting at the bound")
        << nested(MacroXmlHandler::MaxDepth - 2, "<description>d</description>")
        << makeMacro("d", "", "", "", false);
    QTest::newRow("text at the bound")
        << "<macro><content><![CDATA[" + QString(MacroXmlHandler::MaxTextLength, 'x') +
               "]]></content></macro>"
        << makeMacro("", "", "", QString(MacroXmlHandler::MaxTextLength, 'x'), false);
}

void TestMacroFile::reader()
{
    QFETCH(QString, xml);
    QFETCH(Macro, expected);
    Macro read;
    QVERIFY(readMacro(xml, &read));
    QCOMPARE(read, expected);
}

// Files that would exhaust the reader's stack or the memory are refused, quietly: the store names
// the file in its one warning.
void TestMacroFile::refused_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("reason");

    QTest::newRow("nesting past the bound")
        << nested(MacroXmlHandler::MaxDepth, QString()) << "elements nested deeper than 64 levels";
    // The declaration alone is enough for refusal, so the two entity rows below give the same
    // reason.
    QTest::newRow("document type declaration")
        << QStringLiteral("<!DOCTYPE macro><macro><description>d</description></macro>")
        << "a document type declaration";
    QTest::newRow("internal entity")
        << QStringLiteral("<!DOCTYPE macro [<!ENTITY e \"abc\">]>"
                          "<macro><description>&e;&e;</description></macro>")
        << "a document type declaration";
    QTest::newRow("external entity")
        << QStringLiteral("<!DOCTYPE macro [<!ENTITY e SYSTEM \"/etc/passwd\">]>"
                          "<macro><description>&e;</description></macro>")
        << "a document type declaration";
    const QString huge(MacroXmlHandler::MaxTextLength + 1, 'x');
    QTest::newRow("huge content") << "<macro><content><![CDATA[" + huge + "]]></content></macro>"
                                  << "a text longer than 1048576 characters";
    // huge.mid(1) has exactly the permitted length, and the one character in the next section
    // takes the sum over it. The bound thus covers joined sections, not each one separately.
    QTest::newRow("huge content in adjacent sections")
        << "<macro><content><![CDATA[" + huge.mid(1) + "]]><![CDATA[x]]></content></macro>"
        << "a text longer than 1048576 characters";
    QTest::newRow("huge description") << "<macro><description>" + huge + "</description></macro>"
                                      << "a text longer than 1048576 characters";
}

void TestMacroFile::refused()
{
    QFETCH(QString, xml);
    QFETCH(QString, reason);
    // The handler is used directly here because readMacro returns only success or failure, not the
    // reason.
    MacroXmlHandler handler;
    QXmlSimpleReader reader;
    handler.install(reader);
    handler.reset();
    QXmlInputSource source;
    source.setData(xml);
    QVERIFY(!reader.parse(&source));
    QCOMPARE(handler.refusal(), reason);
    // The next file starts afresh.
    handler.reset();
    QCOMPARE(handler.refusal(), QString());
}

void TestMacroFile::readerKeepsLastCDATA()
{
    Macro read;
    // The last section replaces what came before instead of being appended, and it counts even
    // though it lies in an element other than content.
    QVERIFY(readMacro(QStringLiteral("<macro><content><![CDATA[first]]> <![CDATA[second]]>"
                                     "</content><x><![CDATA[third]]></x></macro>"),
                      &read));
    QCOMPARE(read.content, QStringLiteral("third"));
}

void TestMacroFile::fatalErrorWarns()
{
    // Has to be registered before the parse that warns, and the test fails if the message never
    // arrives. The line is fixed at 2 by the break after the macro tag; column and parser text are
    // left open.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Fatal error on line 2 , column \\d+ : \".+\"$"));
    Macro read;
    QVERIFY(!readMacro(QStringLiteral("<macro>\n<description>d</macro>"), &read));
}

void TestMacroFile::handlerResets()
{
    MacroXmlHandler handler;
    QXmlSimpleReader reader;
    // Both roles are needed: elements and text arrive through the content handler, the start and
    // end of CDATA sections through the lexical handler.
    reader.setContentHandler(&handler);
    reader.setLexicalHandler(&handler);
    QXmlInputSource first;
    first.setData(makeMacro("d", "Tab", "w", "c", true).toXml());
    QVERIFY(reader.parse(&first));
    // The first file fills each field and locks the macro, while the second sets only keys.
    // Anything left over from the first would show up in the comparison below.
    handler.reset();
    QXmlInputSource second;
    // The keys element stands directly under macro, so it is recognised without an enclosing
    // trigger.
    second.setData(QStringLiteral("<macro><keys>Ctrl+K</keys></macro>"));
    QVERIFY(reader.parse(&second));
    Macro expected = makeMacro("", "Ctrl+K", "", "", false);
    // The name comes from the argument to macro(), not from the parsed text.
    expected.name = QStringLiteral("other");
    QCOMPARE(handler.macro(QStringLiteral("other")), expected);
}

// The moc output is included after this because a class with Q_OBJECT is defined in a .cpp file,
// and its meta-object code needs to see that definition.
QTEST_MAIN(TestMacroFile)
#include "tst_macrofile.moc"
