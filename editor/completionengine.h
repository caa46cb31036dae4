#pragma once

#include <QDateTime>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <editor/documentwords.h>
#include <editor/widgettooltip.h>

class QKeyEvent;
class WidgetTextEdit;

// The completion popup of one editor: candidates from the word lists and from the document
// (new commands, labels, bibliography keys), each row possibly with an HTML tooltip.
class CompletionEngine : public QListWidget
{
    Q_OBJECT
public:
    // One entry of a bibliography file.
    struct BibliographyRecord
    {
        QString key;
        QString title;
        QString author;
    };

    explicit CompletionEngine(WidgetTextEdit *editor);
    ~CompletionEngine() override;

    void proposeCommand(int x, int y, int lineHeight, QString word);
    QString acceptedWord() const;
    void updateDocumentWords();
    // The document's words and the bibliography's, sorted, as of the last proposal.
    const QStringList &documentWords() const;
    const QStringList &wordList() const { return _wordList; }
    QString currentWord() const { return _currentWord; }
    WidgetTooltip *tooltip() const { return _tooltip; }
    void loadWordList(const QString &filename);

    // A strict ordering: "{" sorts before every other character and a prefix before its
    // extensions.
    static bool compareWords(const QString &a, const QString &b);
    static QList<BibliographyRecord> parseBibliography(const QString &text);
    // The words that a document text defines (new commands, labels, \bibitem keys), before the
    // bibliography entries are added.
    static QStringList documentWordsOf(const QString &text);
    // The text to insert and the tooltip of one word-list entry.
    static QString entryText(const QString &entry);
    static QString entryTooltip(const QString &entry);
    static QString placeholderText(QString text);

public slots:
    void setVisible(bool visible) override;
    void cellSelected(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab reaches keyPressEvent instead of moving the focus.
    bool focusNextPrevChild(bool next) override;

private:
    // Reads the bibliography again when it is another file or has changed; true when its words
    // changed.
    bool updateBibliographyWords();
    void removeTooltip();
    QWidget *tooltipParent();

    // The sorted union of the text's words and the bibliography's, made when read.
    void mergeDocumentWords() const;

    QString _currentWord;
    mutable QStringList _documentWords;
    mutable bool _documentWordsMerged = true;
    // The text's words as of the last proposal (the list kept by _textWords).
    const QStringList *_textWordList = nullptr;
    WidgetTextEdit *_editor;
    QPointer<WidgetTooltip> _tooltip;
    QStringList _wordList;
    DocumentWords _textWords;
    bool _documentWordsKnown = false;
    // The words of the first bibliography file, sorted, with what identifies the read.
    QStringList _bibliographyWords;
    bool _bibliographyRead = false;
    QString _bibliographyPath;
    qint64 _bibliographySize = 0;
    QDateTime _bibliographyModified;
};
