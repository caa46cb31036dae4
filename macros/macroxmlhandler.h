#pragma once

#include "macro.h"

#include <QXmlDefaultHandler>

// The SAX classes are deprecated in Qt 5.15 but remain the reader of macro files.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

// Reads one macro file through a QXmlSimpleReader on which it is installed as content, error and
// lexical handler. Call reset() before each file.
class MacroXmlHandler : public QXmlDefaultHandler
{
public:
    void reset();
    // The record read from the last file, under the given name.
    Macro macro(const QString &name) const;

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &atts) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &ch) override;
    bool fatalError(const QXmlParseException &exception) override;
    bool startCDATA() override;
    bool endCDATA() override;

private:
    QString _keys;
    QString _leftWord;
    QString _description;
    QString _content;
    bool _readOnly = false;
    QString _text;
    bool _collecting = false;
    // Adjacent CDATA sections (nothing between them) form one content.
    bool _justEndedCDATA = false;
};

QT_WARNING_POP
