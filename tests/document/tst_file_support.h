#pragma once

#include <document/file.h>
#include <editor/widgettextedit.h>
#include <support/testfiles.h>

#include <QtTest>

#include <memory>

// The file tests' names for the shared helpers.
inline QByteArray readBytes(const QString &path)
{
    return readFile(path);
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    writeFile(path, bytes);
}

// An editor whose text document and file model keep their modified flags in step, as the
// document widget links them.
struct Document
{
    Document()
        : editor(std::make_unique<WidgetTextEdit>(nullptr))
    {
        QObject::connect(editor->document(), &QTextDocument::modificationChanged, file(),
                         &File::setModified);
        QObject::connect(file(), &File::modified, editor->document(), &QTextDocument::setModified);
    }
    File *file() const { return editor->getCurrentFile(); }
    // Replaces the text the way typing does, so the document becomes modified.
    void replaceText(const QString &text)
    {
        QTextCursor cursor(editor->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    void append(const QString &text)
    {
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    std::unique_ptr<WidgetTextEdit> editor;
};
