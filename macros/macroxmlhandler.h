#pragma once

#include "macro.h"

#include <QXmlDefaultHandler>

class QXmlSimpleReader;

// The SAX classes are deprecated in Qt 5.15 but remain the reader of macro files.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

// Reads one macro file through a QXmlSimpleReader on which it is installed as content, error,
// lexical and declaration handler. Call reset() before each file.
class MacroXmlHandler : public QXmlDefaultHandler
{
public:
    // Bounds that no macro file comes near: deeper nesting would overflow the reader's stack,
    // larger texts would exhaust the memory.
    static constexpr int MaxDepth = 64;
    static constexpr int MaxTextLength = 1 << 20;
    static constexpr qint64 MaxFileSize = 4 * qint64(MaxTextLength);

    void install(QXmlSimpleReader &reader);
    void reset();
    // The record read from the last file, under the given name.
    Macro macro(const QString &name) const;
    // Why the last file was refused (a declaration or a bound it passed); empty when it was not.
    QString refusal() const;

    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &atts) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &ch) override;
    bool fatalError(const QXmlParseException &exception) override;
    bool startCDATA() override;
    bool endCDATA() override;
    bool startDTD(const QString &name, const QString &publicId, const QString &systemId) override;
    bool internalEntityDecl(const QString &name, const QString &value) override;
    bool externalEntityDecl(const QString &name, const QString &publicId,
                            const QString &systemId) override;
    QString errorString() const override;

private:
    bool refuse(const QString &reason);

    QString _keys;
    QString _leftWord;
    QString _description;
    QString _content;
    bool _readOnly = false;
    QString _text;
    bool _collecting = false;
    // Adjacent CDATA sections (nothing between them) form one content.
    bool _justEndedCDATA = false;
    int _depth = 0;
    QString _refusal;
};

QT_WARNING_POP
