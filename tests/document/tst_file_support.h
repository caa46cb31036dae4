#pragma once

#include <document/file.h>
#include <editor/widgettextedit.h>
#include <support/testfiles.h>

#include <QProcess>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

inline bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Stands ready at a named pipe: whoever opens it for reading gets the text. A reader that
// never opens the pipe is not blocked by it either.
class PipeWriter
{
public:
    PipeWriter(const QString &path, const QByteArray &text)
        : _thread([this, name = QFile::encodeName(path), text] {
            while (!_stop) {
                // Without a reader a non-blocking open fails at once.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                if (::write(fd, text.constData(), size_t(text.size())) > 0)
                    ++_written;
                ::close(fd);
            }
        })
    {
    }
    ~PipeWriter()
    {
        _stop = true;
        _thread.join();
    }
    int written() const { return _written; }

private:
    std::atomic<bool> _stop{false};
    std::atomic<int> _written{0};
    std::thread _thread;
};

// Makes a folder or a file read-only, also for a privileged user (through the immutable flag
// where the file system has one), and restores it at the end.
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const QString &path)
        : _path(path)
        , _folder(QFileInfo(path).isDir())
    {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (writable())
            _immutable = QProcess::execute("chattr", {"+i", path}) == 0;
    }
    ~ReadOnlyPath()
    {
        if (_immutable)
            QProcess::execute("chattr", {"-i", _path});
        QFile::setPermissions(_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Tried for real: permission bits do not stop a privileged user.
    bool writable() const
    {
        if (!_folder)
            return QFile(_path).open(QIODevice::WriteOnly | QIODevice::Append);
        QFile probe(_path + "/probe");
        const bool writable = probe.open(QIODevice::WriteOnly);
        if (writable)
            probe.remove();
        return writable;
    }

private:
    QString _path;
    bool _folder;
    bool _immutable = false;
};
