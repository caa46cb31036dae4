/*
 * Turns a macro record into the text of its file and answers questions about the record. Values
 * are escaped or split first and then put into the template, while a check on the characters tells
 * a caller beforehand whether the result could be read back. A folder without macros is held as a
 * record too, told apart by its name alone.
 */
#include "macro.h"

namespace {

// The ampersand goes first; replaced last, it would also change the ampersands of the entities
// just made for the angle brackets.
QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// A CDATA section cannot hold "]]>": the sequence is split over two adjacent sections, which
// the reader joins again.
QString cdataSafe(QString text)
{
    return text.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
}

bool holdsOnlyXmlCharacters(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        // A pair stands for one character above U+FFFF and is stepped over whole, so a surrogate
        // that reaches the next test is unpaired.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c) || c >= 0xFFFE)
            return false;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

} // namespace

QString Macro::xmlTemplate()
{
    // Markers are numbered by argument order, not by place: %4, the lock attribute, comes first in
    // the text and is empty for an unlocked macro.
    return QStringLiteral("<macro %4>\n"
                          "    <description>%1</description>\n"
                          "    <trigger>\n"
                          "    \t<keys>%2</keys>\n"
                          "    \t<leftWord>\n"
                          "    \t\t%3\n"
                          "    \t</leftWord>\n"
                          "    </trigger>\n"
                          "    <content><![CDATA[%5]]></content>\n"
                          "</macro>");
}

QString Macro::toXml() const
{
    // The multi-argument arg() substitutes in one pass, so values are never searched for markers.
    return xmlTemplate().arg(escaped(description), escaped(keys), escaped(leftWord),
                             readOnly ? QStringLiteral("readOnly=\"1\"") : QString(),
                             cdataSafe(content));
}

bool Macro::canBeWritten() const
{
    return holdsOnlyXmlCharacters(description) && holdsOnlyXmlCharacters(keys) &&
           holdsOnlyXmlCharacters(leftWord) && holdsOnlyXmlCharacters(content);
}

bool Macro::isTabMacro() const
{
    return keys.compare(QLatin1String("Tab"), Qt::CaseInsensitive) == 0;
}

bool Macro::isFolderPlaceholder() const
{
    // Without a slash indexOf gives -1, so the search covers the whole name; for "Maths/\" it
    // covers just the backslash.
    const int slash = name.indexOf(QLatin1Char('/'));
    return name.midRef(slash + 1).contains(QLatin1Char('\\'));
}

Macro Macro::folderPlaceholder(const QString &folder)
{
    Macro macro;
    macro.name = folder + QLatin1String("/\\");
    return macro;
}

bool operator==(const Macro &a, const Macro &b)
{
    return a.name == b.name && a.keys == b.keys && a.content == b.content &&
           a.leftWord == b.leftWord && a.description == b.description && a.readOnly == b.readOnly;
}
