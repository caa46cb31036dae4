#include "file.h"

#include <document/builder.h>
#include <editor/widgettextedit.h>
#include <platform/fileownership.h>
#include <platform/lineends.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegExp>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextDocument>
#include <QTimer>

#include <cerrno>

namespace {

const char AutosaveDurationKey[] = "autoSaveDuration";
const int DefaultAutosaveDuration = 40000;

// Codecs that carry a byte-order mark.
bool isUnicodeCodec(const QTextCodec *codec)
{
    switch (codec->mibEnum()) {
    case 106:  // UTF-8
    case 1013: // UTF-16BE
    case 1014: // UTF-16LE
    case 1015: // UTF-16
    case 1017: // UTF-32
    case 1018: // UTF-32BE
    case 1019: // UTF-32LE
        return true;
    default:
        return false;
    }
}

// The name up to and including its last folder separator.
QString folderPrefix(const QString &filename)
{
    const int slash =
        qMax(filename.lastIndexOf(QLatin1Char('/')), filename.lastIndexOf(QLatin1Char('\\')));
    return filename.left(slash + 1);
}

QTextCodec *codecOrLocale(const QString &name)
{
    QTextCodec *codec = name.isEmpty() ? nullptr : QTextCodec::codecForName(name.toLatin1());
    return codec ? codec : QTextCodec::codecForLocale();
}

// The text in the codec's bytes; false when some character has no encoding there.
bool encode(const QString &text, QTextCodec *codec, bool byteOrderMark, QByteArray *bytes)
{
    const QTextCodec::ConversionFlags flags = byteOrderMark && isUnicodeCodec(codec)
                                                  ? QTextCodec::DefaultConversion
                                                  : QTextCodec::IgnoreHeader;
    QTextCodec::ConverterState state(flags);
    *bytes = codec->fromUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars > 0)
        return false;
    // Some codecs substitute silently: a text that does not come back whole lost characters.
    // Read back as written: a U+FEFF that begins the text itself is no byte order mark.
    QTextCodec::ConverterState back(flags);
    return codec->toUnicode(bytes->constData(), bytes->size(), &back) == text;
}

// Unbuffered, a write that stops short (a full disk) is tried again for the rest: the write
// that then fails gives the cause ("No space left on device"), where a short one gives none.
bool writeAll(QFileDevice *file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file->write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Writes the bytes through a temporary file that replaces the target only once complete.
bool writeFile(const QString &filename, const QByteArray &bytes, QFile::Permissions permissions,
               QString *error)
{
    QSaveFile file(filename);
    // The line ends are the platform's already, set before encoding.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    if (permissions)
        file.setPermissions(permissions);
    if (!writeAll(&file, bytes) || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// Writes a copy of a document's text under the name of its autosave copy, as private as the
// document and writable for the next shot.
bool writeCopy(const QString &copy, const QString &document, const QByteArray &bytes,
               QString *error)
{
    QFile::Permissions permissions;
    if (QFileInfo::exists(document))
        permissions = QFileInfo(document).permissions() | QFile::ReadOwner | QFile::WriteOwner;
    // A link planted under the copy's name would have the copy written wherever it points.
    if (QFileInfo(copy).isSymLink())
        QFile::remove(copy);
    return writeFile(copy, bytes, permissions, error);
}

} // namespace

struct File::Reading
{
    QString text;
    QString codecName;
    QString error;
    bool byteOrderMark = false;
    // The directives of the text, when decoding scanned them already.
    QMap<QString, QString> directives;
    bool directivesKnown = false;
};

File::File(WidgetFile *widgetFile, WidgetTextEdit *widgetTextEdit, QString filename)
    : _autoSaveTimer(new QTimer)
    , _builder(new Builder(this))
    , _filename(filename)
    , _widgetTextEdit(widgetTextEdit)
    , _widgetFile(widgetFile)
{
    connect(_autoSaveTimer, &QTimer::timeout, this, &File::autoSave);
}

File::~File()
{
    removeAutosaveFile();
    delete _builder;
    delete _autoSaveTimer;
}

bool File::isSpecialFile(const QString &filename, QString *message)
{
    // QFileInfo follows links: a link to a pipe is a pipe.
    const QFileInfo info(filename);
    if (!info.exists() || info.isFile())
        return false;
    if (message)
        *message = unreadableMessage(filename, tr("ce n'est pas un fichier ordinaire"));
    return true;
}

QString File::unreadableMessage(const QString &filename, const QString &reason)
{
    return tr("Le fichier %1 ne peut pas être lu : %2").arg(filename, reason);
}

bool File::read(const QString &source, const QString &codecName, Reading *reading) const
{
    // Opening a pipe waits for a writer, and reading one or a device may never end: only
    // regular files are read.
    if (isSpecialFile(source)) {
        reading->error = tr("ce n'est pas un fichier ordinaire");
        return false;
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        reading->error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reading->error = file.errorString();
        return false;
    }
    // A byte-order mark decides over the chosen codec.
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, nullptr);
    reading->byteOrderMark = codec != nullptr;
    if (!codec)
        codec = codecOrLocale(codecName);
    QTextCodec::ConverterState state;
    QString &text = reading->text;
    text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    // A sequence cut off by the end of the file is as invalid as a wrong one.
    if (state.remainingChars > 0)
        text.append(QChar::ReplacementCharacter);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // One line end at the very end of the file is not part of the text.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    reading->codecName = QString::fromLatin1(codec->name());
    return true;
}

// Reads the source with the codec rules of a load: the codec of the last load or the user's
// choice, found again when the text no longer decodes whole, an encoding directive, Latin-1 for
// a text that is not UTF-8.
bool File::decode(const QString &source, Reading *reading) const
{
    if (!read(source, _codec.isEmpty() ? QStringLiteral("UTF-8") : _codec, reading))
        return false;
    // The directives of the text read, when they are known already: a scan of a long text
    // costs, so it is not made twice for the same text.
    QMap<QString, QString> &parsed = reading->directives;
    bool parsedKnown = false;
    // A file that changed its encoding on disk no longer decodes whole with the one found at
    // the last load: it is found again, unless the user chose it.
    const bool lossy = !_codecChosen && reading->text.contains(QChar::ReplacementCharacter);
    if (lossy && !_codec.isEmpty() && _codec != QLatin1String("UTF-8") &&
        !read(source, QStringLiteral("UTF-8"), reading))
        return false;
    if (_codec.isEmpty() || lossy) {
        if (!reading->text.isEmpty()) {
            parsed = texDirectives(reading->text);
            parsedKnown = true;
        }
        // An empty text keeps the directives of the previous load.
        const QMap<QString, QString> directives = parsedKnown ? parsed : _texDirectives;
        QString forced;
        if (directives.contains(QStringLiteral("encoding"))) {
            const QString encoding = directives.value(QStringLiteral("encoding"));
            static const QStringList utf8Names = {QStringLiteral("utf8"), QStringLiteral("utf-8"),
                                                  QStringLiteral("utf 8")};
            if (!utf8Names.contains(encoding, Qt::CaseInsensitive))
                forced = encoding;
        } else if (reading->text.contains(QChar::ReplacementCharacter)) {
            forced = QStringLiteral("ISO 8859-1");
        }
        if (!forced.isEmpty()) {
            parsedKnown = false;
            if (!read(source, forced, reading))
                return false;
        }
    }
    reading->directivesKnown = parsedKnown;
    return true;
}

bool File::open(QString filename)
{
    const QString name = filename.isEmpty() ? _filename : filename;
    if (name.isEmpty())
        return false;

    const QString autosave = autosaveFilename(name);
    bool recovery = false;
    if (QFileInfo::exists(autosave)) {
        const QString documentName = QFileInfo(name).fileName();
        recovery =
            _recoveryQuestion ? _recoveryQuestion(documentName) : askRecoveryQuestion(documentName);
    }
    const QString source = recovery ? autosave : name;

    Reading reading;
    if (!decode(source, &reading)) {
        _errorString = unreadableMessage(source, reading.error);
        return false;
    }
    if (recovery) {
        // The copy's byte order mark only tells how the copy was written (in UTF-8 when the
        // document's encoding cannot hold some character): the recovered text keeps the
        // encoding of the document, so a save that it cannot hold is refused as always.
        Reading document;
        if (decode(name, &document)) {
            reading.codecName = document.codecName;
            reading.byteOrderMark = document.byteOrderMark;
        }
    }
    const QMap<QString, QString> &parsed = reading.directives;
    const bool parsedKnown = reading.directivesKnown;

    _errorString.clear();
    _filename = name;
    _data = reading.text;
    _byteOrderMark = reading.byteOrderMark;
    if (parsedKnown)
        _texDirectives = parsed;
    else
        parseTexDirectives();
    _codec = reading.codecName;
    const QString suffix = QFileInfo(_filename).suffix();
    if (suffix == QLatin1String("tex"))
        _fileType = FileType::Tex;
    else if (suffix == QLatin1String("bib"))
        _fileType = FileType::Bibtex;
    if (_widgetTextEdit)
        _widgetTextEdit->setText(_data);
    findAssociatedFiles();
    _rootFilename = rootFilename(_texDirectives, _filename);

    if (recovery) {
        // A recovered text keeps being autosaved, so a second crash loses nothing either.
        _modified = true;
        updateAutosaveTimer();
    } else {
        setModified(false);
        _autoSaveTimer->stop();
    }
    _lastModified = QFileInfo(_filename).lastModified();
    return true;
}

bool File::save(QString filename, bool recursive)
{
    QList<const File *> saved;
    return saveOnce(filename, recursive, &saved);
}

bool File::save(bool recursive)
{
    return save(QString(), recursive);
}

bool File::saveOnce(const QString &filename, bool recursive, QList<const File *> *saved)
{
    saved->append(this);
    const QString target = filename.isEmpty() ? _filename : filename;
    if (target.isEmpty()) {
        _errorString = tr("Le document n'a pas de nom de fichier.");
        return false;
    }

    const QString text = _modified ? editorText() : _data;
    const QString codecName = _codec.isEmpty() ? QStringLiteral("UTF-8") : _codec;
    QTextCodec *codec = codecOrLocale(codecName);
    QByteArray bytes;
    if (!encode(Platform::nativeLineEnds(text), codec, _byteOrderMark, &bytes)) {
        _errorString =
            tr("Certains caractères du texte ne peuvent pas être écrits avec l'encodage %1 ; "
               "enregistrez le document en UTF-8 pour les garder.")
                .arg(codecName);
        return false;
    }
    QString error;
    if (!writeDocument(target, bytes, &error)) {
        _errorString = tr("Le fichier %1 ne peut pas être écrit : %2").arg(target, error);
        return false;
    }
    _errorString.clear();

    if (!filename.isEmpty()) {
        // The copy of the former name holds text that is now saved under the new one.
        if (target != _filename)
            removeAutosaveFile();
        _filename = target;
        if (!_texDirectives.contains(QStringLiteral("root")))
            _rootFilename = target;
    }
    _data = text;
    _codec = codecName;

    bool childrenSaved = true;
    if (recursive) {
        for (File *child : getChildren()) {
            if (!saved->contains(child) && !child->saveOnce(QString(), true, saved)) {
                childrenSaved = false;
                if (_errorString.isEmpty())
                    _errorString = child->errorString();
            }
        }
    }

    removeAutosaveFile();
    if (_modified)
        setModified(false);
    _lastModified = QFileInfo(_filename).lastModified();
    _autoSaveTimer->stop();
    return childrenSaved;
}

bool File::writeDocument(const QString &target, const QByteArray &bytes, QString *error) const
{
    // A new file renamed over the old one keeps the old text whole until the new one is
    // complete. Where that would split the file from its other names, give it another owner or
    // cannot be done in the folder, the file is written over in place instead.
    const QFileInfo info(target);
    const QString folder = QFileInfo(info.canonicalFilePath()).absolutePath();
    if (!info.isFile() || !info.isWritable() ||
        (!Platform::replacingChangesOwnership(target) && QFileInfo(folder).isWritable()))
        return writeFile(target, bytes, {}, error);

    // A write that fails halfway leaves a truncated file: a whole copy of the text is kept
    // first, beside the document where its folder allows it, and the failure names it.
    const QString name = QFileInfo(autosaveFilename(target)).fileName();
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString copy = autosaveFilename(target);
    if (!writeCopy(copy, target, bytes, error)) {
        copy = dataFolder + QLatin1Char('/') + name;
        if (!QDir().mkpath(dataFolder) || !writeCopy(copy, target, bytes, error))
            return false;
    }
    const auto failed = [error, &copy](const QString &cause) {
        *error = tr("%1 ; le texte entier est gardé dans %2").arg(cause, copy);
        return false;
    };
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        !writeAll(&file, bytes))
        return failed(file.errorString());
    // The copy goes only once the text is on the disk, as a replacing save makes sure too.
    if (!Platform::syncToDisk(file.handle()))
        return failed(qt_error_string(errno));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    QFile::remove(copy);
    return true;
}

void File::setFilename(QString filename)
{
    if (!_filename.isEmpty()) {
        qWarning("you cannot set a filename for an existing file with the function setFilename");
        return;
    }
    _filename = filename;
}

void File::setModified(bool isModified)
{
    if (isModified == _modified)
        return;
    _modified = isModified;
    updateAutosaveTimer();
}

void File::create()
{
    _data.clear();
    _filename.clear();
    _modified = false;
}

QString File::editorText() const
{
    return _widgetTextEdit ? _widgetTextEdit->toPlainText() : _data;
}

void File::resetLineNumberMap()
{
    _lineNumberMap.clear();
    const int blocks = _widgetTextEdit ? _widgetTextEdit->document()->blockCount() : 0;
    for (int i = 0; i < blocks; ++i)
        _lineNumberMap.insert(i, i);
}

void File::shiftLineNumbers(int block, int delta)
{
    const int entries = _lineNumberMap.size();
    for (int k = qMax(block, 0); k < entries; ++k)
        _lineNumberMap.insert(k, _lineNumberMap.value(k, 0) - delta);
    for (int i = 0; i < delta; ++i) {
        const int last = _lineNumberMap.size() - 1;
        const auto lastValue = _lineNumberMap.constFind(last);
        _lineNumberMap.insert(last + 1,
                              lastValue != _lineNumberMap.constEnd() ? *lastValue + 1 : 1);
    }
    for (int i = 0; i < -delta; ++i)
        _lineNumberMap.remove(_lineNumberMap.size() - 1);
}

QMap<QString, QString> File::texDirectives(const QString &text)
{
    static QRegExp directive(QStringLiteral("%[ ]*\\![ ]*TEX[ ]*([a-z\\-]+)[ ]*=([^\\n]+)\\n"),
                             Qt::CaseInsensitive);
    static const QString prefix = QStringLiteral("ts-");
    QMap<QString, QString> directives;
    for (int position = directive.indexIn(text, 0); position != -1;
         position = directive.indexIn(text, position + 1)) {
        QString key = directive.cap(1).trimmed().toLower();
        if (key.startsWith(prefix))
            key.remove(0, prefix.size());
        directives.insert(key, directive.cap(2).trimmed());
    }
    return directives;
}

void File::parseTexDirectives()
{
    if (_data.isEmpty())
        return;
    _texDirectives = texDirectives(_data);
}

QList<FileAssociation> File::associatedFiles(const QString &text, const QString &filename)
{
    static QRegExp bibliography(QStringLiteral("\\\\bibliography\\{([^\\}]*)\\}"));
    static QRegExp input(QStringLiteral("\\\\input\\{([^\\}]*)\\}"));
    static QRegExp extension(QStringLiteral("\\.[a-zA-Z]{1,4}$"));
    const QString prefix = folderPrefix(filename);

    QList<FileAssociation> associations;
    if (bibliography.indexIn(text) != -1) {
        // Clean names: "./ch" and "ch" are one file, which the log filter also names cleanly.
        const QString candidate =
            QDir::cleanPath(prefix + bibliography.cap(1) + QLatin1String(".bib"));
        if (QFileInfo(candidate).isFile())
            associations.append({FileType::Bibtex, candidate});
    }
    for (int position = input.indexIn(text, 0); position != -1;
         position = input.indexIn(text, position + 1)) {
        QString candidate = prefix + input.cap(1);
        if (extension.indexIn(candidate) == -1)
            candidate += QLatin1String(".tex");
        candidate = QDir::cleanPath(candidate);
        if (QFileInfo(candidate).isFile())
            associations.append({FileType::Tex, candidate});
    }
    return associations;
}

void File::findAssociatedFiles()
{
    if (_data.isEmpty())
        return;
    _associatedFiles = associatedFiles(_data, _filename);
}

QString File::rootFilename(const QMap<QString, QString> &directives, const QString &filename)
{
    const auto root = directives.constFind(QStringLiteral("root"));
    if (root == directives.constEnd())
        return filename;
    QString name = *root;
    if (QDir::isRelativePath(name)) {
        name.prepend(folderPrefix(filename));
    }
    if (!name.endsWith(QLatin1String(".tex")))
        name += QLatin1String(".tex");
    return name;
}

QStringList File::bibtexFiles() const
{
    QStringList files;
    for (const FileAssociation &association : _associatedFiles) {
        if (association.type == FileType::Bibtex)
            files.append(association.filename);
    }
    return files;
}

FileAssociation File::getAssociation(const QString &filename) const
{
    for (const FileAssociation &association : _associatedFiles) {
        if (association.filename == filename)
            return association;
    }
    return FileAssociation();
}

void File::addChild(File *child)
{
    _children.append(child);
}

void File::removeChild(File *child)
{
    _children.removeAll(child);
}

QList<File *> File::getChildren() const
{
    QList<File *> children;
    for (const QPointer<File> &child : _children) {
        if (child)
            children.append(child);
    }
    return children;
}

QString File::autosaveFilename(const QString &filename)
{
    const QFileInfo info(filename);
    return info.path() + QLatin1String("/~") + info.fileName() + QLatin1String("_autosave");
}

void File::updateAutosaveTimer()
{
    _autoSaveTimer->start(QSettings().value(AutosaveDurationKey, DefaultAutosaveDuration).toInt());
    emit modified(_modified);
}

void File::removeAutosaveFile() const
{
    if (_filename.isEmpty())
        return;
    const QString autosave = autosaveFilename(_filename);
    if (QFileInfo::exists(autosave))
        QFile::remove(autosave);
}

void File::autoSave()
{
    if (_filename.isEmpty() || !_modified)
        return;
    // The copy does not become the saved text: an undo back to it followed by a save must write
    // what the editor shows, not the text of the last shot.
    QByteArray bytes;
    const QString text = Platform::nativeLineEnds(editorText());
    // A character that the document's encoding cannot hold would come back as "?": the copy is
    // then written in UTF-8 with a byte order mark, which recovery reads whole.
    if (_codec.isEmpty() || !encode(text, codecOrLocale(_codec), _byteOrderMark, &bytes))
        encode(text, QTextCodec::codecForName("UTF-8"), true, &bytes);
    QString error;
    writeCopy(autosaveFilename(_filename), _filename, bytes, &error);
}

void File::setRecoveryQuestion(RecoveryQuestion question)
{
    _recoveryQuestion = std::move(question);
}

bool File::askRecoveryQuestion(const QString &documentName)
{
    QMessageBox box(QMessageBox::Warning, tr("auto savefile exists"),
                    tr("An autosave file of %1 exists (maybe caused by a wrong shutdown of %2). Do "
                       "you want to load the autosave?")
                        .arg(documentName, QStringLiteral("Vellumora")));
    QPushButton *load = box.addButton(tr("Load the autosave"), QMessageBox::AcceptRole);
    // Neither button has a reject role, so Escape and the close button answer nothing.
    box.addButton(tr("Ignore"), QMessageBox::ActionRole);
    box.setDefaultButton(load);
    box.exec();
    return box.clickedButton() == load;
}
