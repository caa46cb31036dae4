/*
 * Loads a test theme into the shared ConfigManager and builds an editor whose text, cursor and
 * selection can be written and read as one marked string. A test passes such a string to setText,
 * acts on the editor and compares the result of textWithMarks. The fixture needs a running
 * application object, since its constructor processes events.
 */
#pragma once

// Shared set-up of the editor tests: a theme with distinct colours and an editor with the real
// highlighter on a TextDocument with its layout, as the document widget builds it.
#include <config/configmanager.h>
#include <editor/syntaxhighlighter.h>
#include <editor/textdocument.h>
#include <editor/textdocumentlayout.h>
#include <editor/widgettextedit.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBlock>

#include <memory>

inline void loadEditorTestTheme()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString themes = ConfigManager::Instance.themesLocation();
    QDir().mkpath(themes);
    const QString target = themes + "editortest.vellumora-theme";
    // QFile::copy does not overwrite, so a theme left by an earlier run would otherwise stay in
    // use.
    QFile::remove(target);
    QFile::copy(QStringLiteral(VELLUMORA_TEST_DATA "/editor/editortest.vellumora-theme"), target);
    if (!ConfigManager::Instance.loadTheme("editortest"))
        qFatal("The editor test theme could not be loaded");
}

inline QColor themeColor(const char *name, bool background)
{
    const QTextCharFormat format = ConfigManager::Instance.getTextCharFormat(name);
    return background ? format.background().color() : format.foreground().color();
}

struct EditorFixture
{
    EditorFixture()
    {
        document = new TextDocument;
        layout = new TextDocumentLayout(document);
        document->setDocumentLayout(layout);
        editor.reset(new WidgetTextEdit(nullptr));
        editor->setDocument(document);
        highlighter.reset(new SyntaxHighlighter(nullptr, document));
        editor->setSyntaxHighlighter(highlighter.get());
        QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, editor.get(),
                         &WidgetTextEdit::adjustScrollbar);
        // The highlighter's first full pass is deferred to the event loop.
        QCoreApplication::processEvents();
    }

    ~EditorFixture()
    {
        // The order matters: the editor uses the highlighter, and both use the document. Left to
        // the members' own destruction, they would outlive the document deleted below.
        editor.reset();
        highlighter.reset();
        delete document;
    }

    // "@" marks the cursor; "«" and "»" mark the anchor and the position of a selection.
    void setText(QString text)
    {
        int cursor = -1;
        int anchor = -1;
        // After a removal the index stays, because the next character has moved into its place.
        // Positions thus refer to the text without marks: "a«bc»d" gives anchor 1 and cursor 3 in
        // "abcd".
        for (int i = 0; i < text.length();) {
            if (text.at(i) == '@' || text.at(i) == QChar(0xBB)) {
                cursor = i;
                text.remove(i, 1);
            } else if (text.at(i) == QChar(0xAB)) {
                anchor = i;
                text.remove(i, 1);
            } else {
                ++i;
            }
        }
        editor->setText(text);
        QTextCursor c = editor->textCursor();
        // The anchor is set first and the cursor moved from it, so a "»" before the "«" gives a
        // backward selection.
        if (anchor >= 0) {
            c.setPosition(anchor);
            c.setPosition(cursor, QTextCursor::KeepAnchor);
        } else {
            // Without a mark the cursor is still -1 and goes to the start.
            c.setPosition(qMax(0, cursor));
        }
        editor->setTextCursor(c);
    }

    // The text with the cursor marks written back in.
    QString textWithMarks() const
    {
        QString text = editor->toPlainText();
        const QTextCursor c = editor->textCursor();
        if (!c.hasSelection())
            return text.insert(c.position(), '@');
        const QChar anchorMark(0xAB);
        const QChar positionMark(0xBB);
        const bool backward = c.anchor() > c.position();
        // The later mark goes in first, so that the earlier offset still holds.
        text.insert(qMax(c.anchor(), c.position()), backward ? anchorMark : positionMark);
        text.insert(qMin(c.anchor(), c.position()), backward ? positionMark : anchorMark);
        return text;
    }

    // Owned by the fixture and deleted in its destructor; the layout belongs to the document.
    TextDocument *document;
    TextDocumentLayout *layout;
    std::unique_ptr<SyntaxHighlighter> highlighter;
    std::unique_ptr<WidgetTextEdit> editor;
};
