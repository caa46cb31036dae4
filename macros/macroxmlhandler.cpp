/*
 * Collects the fields of one macro file from the events of a SAX parse. The handler is installed
 * once, reset before each parse and asked for the record after a successful one. Elements and
 * CDATA sections share one text buffer, which is copied into a field when they end. Returning
 * false stops the parse, and the stored refusal tells why.
 */
#include "macroxmlhandler.h"

#include <QDebug>
#include <QXmlSimpleReader>

QT_WARNING_DISABLE_DEPRECATED

namespace {

bool isElement(const QString &qName, const char *element)
{
    return qName.compare(QLatin1String(element), Qt::CaseInsensitive) == 0;
}

} // namespace

void MacroXmlHandler::install(QXmlSimpleReader &reader)
{
    // The reader keeps plain pointers and does not own the handler, which must outlive its use.
    reader.setContentHandler(this);
    reader.setErrorHandler(this);
    reader.setLexicalHandler(this);
    reader.setDeclHandler(this);
}

void MacroXmlHandler::reset()
{
    _keys.clear();
    _leftWord.clear();
    _description.clear();
    _content.clear();
    _readOnly = false;
    _text.clear();
    _collecting = false;
    _justEndedCDATA = false;
    _depth = 0;
    _refusal.clear();
}

Macro MacroXmlHandler::macro(const QString &name) const
{
    // The values follow the order of Macro's fields; swapping two strings would still compile.
    return Macro{name, _keys, _content, _leftWord, _description, _readOnly};
}

QString MacroXmlHandler::refusal() const
{
    return _refusal;
}

bool MacroXmlHandler::refuse(const QString &reason)
{
    _refusal = reason;
    return false;
}

bool MacroXmlHandler::startElement(const QString &, const QString &, const QString &qName,
                                   const QXmlAttributes &atts)
{
    _justEndedCDATA = false;
    if (++_depth > MaxDepth)
        return refuse(QStringLiteral("elements nested deeper than %1 levels").arg(MaxDepth));
    if (isElement(qName, "macro")) {
        // A missing or non-numeric attribute converts to 0, so the macro is unlocked; "1" locks
        // it.
        _readOnly = atts.value(QStringLiteral("readOnly")).toInt(nullptr, 10) != 0;
    } else if (isElement(qName, "keys") || isElement(qName, "description") ||
               isElement(qName, "leftWord")) {
        _text.clear();
        _collecting = true;
    }
    return true;
}

bool MacroXmlHandler::endElement(const QString &, const QString &, const QString &qName)
{
    _justEndedCDATA = false;
    --_depth;
    // Trimming removes the line breaks and tabs that the template puts around the left word.
    if (isElement(qName, "keys"))
        _keys = _text.trimmed();
    else if (isElement(qName, "leftWord"))
        _leftWord = _text.trimmed();
    else if (isElement(qName, "description"))
        _description = _text.trimmed();
    _collecting = false;
    return true;
}

bool MacroXmlHandler::characters(const QString &ch)
{
    if (!ch.isEmpty())
        _justEndedCDATA = false;
    if (!_collecting)
        return true;
    // Subtracting avoids overflow in the sum. With a limit of 10 and 8 characters held, 2 more fit
    // and 3 are refused.
    if (_text.size() > MaxTextLength - ch.size())
        return refuse(QStringLiteral("a text longer than %1 characters").arg(MaxTextLength));
    _text += ch;
    return true;
}

bool MacroXmlHandler::fatalError(const QXmlParseException &exception)
{
    // A refused file is reported once, with its name, by the store.
    if (!_refusal.isEmpty())
        return false;
    qWarning() << "Fatal error on line" << exception.lineNumber() << ", column"
               << exception.columnNumber() << ":" << exception.message();
    return false;
}

bool MacroXmlHandler::startCDATA()
{
    // A section directly after another continues it: "a]]" followed by ">b" gives "a]]>b". Text or
    // a tag in between clears the flag, and the section starts afresh.
    if (!_justEndedCDATA)
        _text.clear();
    _collecting = true;
    return true;
}

bool MacroXmlHandler::endCDATA()
{
    // Content is kept untrimmed, since its spaces and line breaks belong to the macro.
    _content = _text;
    _collecting = false;
    _justEndedCDATA = true;
    return true;
}

// Macro files have no document type: refused before any entity could be declared or expanded.
bool MacroXmlHandler::startDTD(const QString &, const QString &, const QString &)
{
    return refuse(QStringLiteral("a document type declaration"));
}

bool MacroXmlHandler::internalEntityDecl(const QString &, const QString &)
{
    return refuse(QStringLiteral("an entity declaration"));
}

bool MacroXmlHandler::externalEntityDecl(const QString &, const QString &, const QString &)
{
    return refuse(QStringLiteral("an entity declaration"));
}

QString MacroXmlHandler::errorString() const
{
    return _refusal.isEmpty() ? QXmlDefaultHandler::errorString() : _refusal;
}
