/*
 * Lists the installed spelling dictionaries, keeps the user's own words for them and installs the
 * interface translation. A dictionary goes by the base name of its .dic file, and a name has to be
 * in that list before it becomes part of a word file's path. New words go beside the dictionary
 * or, if that fails, into the user's folder, and reading joins both places. The dictionary folder
 * follows from the application path, so init() must have set it.
 */
#include "configmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegExp>
#include <QSettings>
#include <QTextStream>
#include <QTranslator>

namespace {

// Must not contain ".dic", or the word files beside the dictionaries would be listed as
// dictionaries.
const QString UserWordExtension = QStringLiteral(".user-word");

bool appendWord(const QString &path, const QString &word)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    // The blank goes before the word, so the end of the file need not be examined. Blanks are the
    // only separators: a word that contains one is read back as two.
    stream << QLatin1Char(' ') << word;
    // The stream buffers its output; without the flush a failed write would not show in the status
    // checked next.
    stream.flush();
    return stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

void readWords(const QString &path, QStringList &words)
{
    QFile file(path);
    // A file that does not exist simply adds no words; those already in the list stay.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    while (!stream.atEnd()) {
        QString word;
        stream >> word;
        // Blanks at the end of the file make the last read return an empty word.
        if (!word.isEmpty())
            words << word;
    }
}

} // namespace

QString ConfigManager::dictionaryPath() const
{
    // The slash at the end is part of the result, as callers append file names directly.
    return _applicationPath + QStringLiteral("/data/dictionaries/");
}

QStringList ConfigManager::dictionaryList() const
{
    static const QRegExp dic(QStringLiteral("\\.dic"), Qt::CaseSensitive);
    static const QRegExp finalDic(QStringLiteral("\\.dic$"), Qt::CaseSensitive);
    QStringList dictionaries =
        QDir(dictionaryPath()).entryList(QDir::Files | QDir::Readable, QDir::Name).filter(dic);
    dictionaries.replaceInStrings(finalDic, QString());
    // Added last and unconditionally, so the list is never empty, even without a dictionary
    // folder.
    dictionaries << NoDictionaryEntry;
    return dictionaries;
}

// The entry for no dictionary needs its own test because dictionaryList() contains it. Returns
// true once the word is in one of the two files; a word already there is added again.
bool ConfigManager::addUserWord(const QString &dictionary, const QString &word)
{
    // The name may come from a document's directive: only an installed dictionary is accepted.
    if (dictionary == NoDictionaryEntry || !dictionaryList().contains(dictionary))
        return false;
    if (appendWord(dictionaryPath() + dictionary + UserWordExtension, word))
        return true;
    // An installation folder that the user cannot write: keep the words in the user's folder.
    const QString userFolder = dataLocation() + QStringLiteral("/dictionaries/");
    // Opening a file for appending creates the file but not its folder.
    QDir().mkpath(userFolder);
    return appendWord(userFolder + dictionary + UserWordExtension, word);
}

QStringList ConfigManager::userWords(const QString &dictionary) const
{
    QStringList words;
    if (dictionary == NoDictionaryEntry || !dictionaryList().contains(dictionary))
        return words;
    // Words from the installation folder come first, and one that is in both files appears twice.
    readWords(dictionaryPath() + dictionary + UserWordExtension, words);
    readWords(dataLocation() + QStringLiteral("/dictionaries/") + dictionary + UserWordExtension,
              words);
    return words;
}

QStringList ConfigManager::languagesList() const
{
    static const QRegExp catalogue(QStringLiteral("^vellumora_([a-zA-Z0-9]+)\\.qm$"),
                                   Qt::CaseSensitive);
    QStringList languages =
        QDir(QStringLiteral(":/translations")).entryList(QDir::Files | QDir::Readable, QDir::Name);
    // "vellumora_fr.qm" becomes "fr", the form that applyTranslation() appends to the resource
    // name. A file name that does not match stays whole.
    languages.replaceInStrings(catalogue, QStringLiteral("\\1"));
    return languages;
}

void ConfigManager::applyTranslation()
{
    // The translator has no parent, so _translator owns it until the next call deletes it.
    auto *translator = new QTranslator;
    const QString language = QSettings().value(QStringLiteral("language")).toString();
    if (!translator->load(QStringLiteral(":/translations/vellumora_") + language))
        translator->load(QStringLiteral(":/translations/vellumora_en"));
    // Only one catalogue stays installed, so the language chosen last is the one shown.
    if (_translator) {
        QCoreApplication::removeTranslator(_translator);
        delete _translator;
    }
    _translator = translator;
    QCoreApplication::installTranslator(_translator);
}
