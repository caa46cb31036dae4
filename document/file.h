#pragma once

#include <document/fileassociation.h>
#include <document/filetype.h>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class Builder;
class QTimer;
class WidgetFile;
class WidgetTextEdit;

// The file behind one editor: its name, text, codec, modified flag, %!TEX directives, included
// files, master file, autosave copy and builder.
class File : public QObject
{
    Q_OBJECT
public:
    // Asked when an autosave copy of the document being opened exists; true loads the copy.
    using RecoveryQuestion = std::function<bool(const QString &documentName)>;

    File(WidgetFile *widgetFile, WidgetTextEdit *widgetTextEdit, QString filename);
    ~File() override;

    // Loads the file (the current one when the name is empty) into the model and the editor.
    // False (with errorString) when nothing could be read; the model and the editor are then
    // left as they were.
    bool open(QString filename = QString());
    // Writes the text; false (with errorString) when the file on disk could not be replaced.
    bool save(QString filename, bool recursive);
    bool save(bool recursive);
    // True when the name exists but is no regular file (a pipe, a device, a socket, a folder,
    // or a link to one), with the message that open gives for it.
    static bool isSpecialFile(const QString &filename, QString *message = nullptr);
    static QString unreadableMessage(const QString &filename, const QString &reason);
    // Why the last open or save failed.
    QString errorString() const { return _errorString; }

    void setFilename(QString filename);

    void resetLineNumberMap();
    void shiftLineNumbers(int block, int delta);
    QMap<int, int> getLineNumberMap() const { return _lineNumberMap; }

    void parseTexDirectives();
    void findAssociatedFiles();
    QStringList bibtexFiles() const;
    FileAssociation getAssociation(const QString &filename) const;
    void addChild(File *child);
    void removeChild(File *child);
    QList<File *> getChildren() const;

    void updateAutosaveTimer();
    void removeAutosaveFile() const;
    static QString autosaveFilename(const QString &filename);

    // An empty question restores the warning message box.
    void setRecoveryQuestion(RecoveryQuestion question);
    static bool askRecoveryQuestion(const QString &documentName);

    // The rules behind parseTexDirectives and findAssociatedFiles, on any text.
    static QMap<QString, QString> texDirectives(const QString &text);
    static QList<FileAssociation> associatedFiles(const QString &text, const QString &filename);
    static QString rootFilename(const QMap<QString, QString> &directives, const QString &filename);

    const QString &getFilename() const { return _filename; }
    const QString &getRootFilename() const { return _rootFilename; }
    void setRootFilename(const QString &rootFilename) { _rootFilename = rootFilename; }
    const QString &getCodec() const { return _codec; }
    // The user's choice: kept at every later load, even where the text does not decode whole.
    void setCodec(const QString &codec)
    {
        _codec = codec;
        _codecChosen = !codec.isEmpty();
    }
    bool isModified() const { return _modified; }
    QMap<QString, QString> getTexDirectives() const { return _texDirectives; }
    // Takes effect at once, without the text being read again.
    void setTexDirective(const QString &key, const QString &value)
    {
        _texDirectives.insert(key, value);
    }
    Builder *getBuilder() const { return _builder; }
    QList<FileAssociation> getAssociatedFiles() const { return _associatedFiles; }
    WidgetFile *getWidgetFile() const { return _widgetFile; }
    FileType getFileType() const { return _fileType; }
    QDateTime getLastModified() const { return _lastModified; }

signals:
    void modified(bool isModified);

public slots:
    void autoSave();
    void setModified(bool isModified);
    // Empties the text and the name and clears the modified flag, without a signal.
    void create();

private:
    struct Reading;
    bool read(const QString &source, const QString &codecName, Reading *reading) const;
    bool decode(const QString &source, Reading *reading) const;
    bool saveOnce(const QString &filename, bool recursive, QList<const File *> *saved);
    bool writeDocument(const QString &target, const QByteArray &bytes, QString *error) const;
    QString editorText() const;

    QTimer *_autoSaveTimer;
    QList<FileAssociation> _associatedFiles;
    QList<QPointer<File>> _children;
    Builder *_builder;
    QString _codec;
    QString _data;
    QString _filename;
    QString _rootFilename;
    bool _modified = false;
    WidgetTextEdit *_widgetTextEdit;
    WidgetFile *_widgetFile;
    FileType _fileType = FileType::None;
    QMap<QString, QString> _texDirectives;
    bool _codecChosen = false;
    QDateTime _lastModified;
    QMap<int, int> _lineNumberMap;
    bool _byteOrderMark = false;
    QString _errorString;
    RecoveryQuestion _recoveryQuestion;
};
