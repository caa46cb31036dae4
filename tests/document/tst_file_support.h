#pragma once

#include <document/file.h>
#include <editor/widgettextedit.h>

#include <QtTest>

#include <memory>

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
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
