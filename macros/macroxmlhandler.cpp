#include "macroxmlhandler.h"

#include <QDebug>

QT_WARNING_DISABLE_DEPRECATED

namespace {

bool isElement(const QString &qName, const char *element)
{
    return qName.compare(QLatin1String(element), Qt::CaseInsensitive) == 0;
}

} // namespace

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
}

Macro MacroXmlHandler::macro(const QString &name) const
{
    return Macro{name, _keys, _content, _leftWord, _description, _readOnly};
}

bool MacroXmlHandler::startElement(const QString &, const QString &, const QString &qName,
                                   const QXmlAttributes &atts)
{
    _justEndedCDATA = false;
    if (isElement(qName, "macro")) {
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
    if (_collecting)
        _text += ch;
    return true;
}

bool MacroXmlHandler::fatalError(const QXmlParseException &exception)
{
    qWarning() << "Fatal error on line" << exception.lineNumber() << ", column"
               << exception.columnNumber() << ":" << exception.message();
    return false;
}

bool MacroXmlHandler::startCDATA()
{
    if (!_justEndedCDATA)
        _text.clear();
    _collecting = true;
    return true;
}

bool MacroXmlHandler::endCDATA()
{
    _content = _text;
    _collecting = false;
    _justEndedCDATA = true;
    return true;
}
