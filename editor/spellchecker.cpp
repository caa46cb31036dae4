#include "spellchecker.h"

#include <QFile>
#include <QFileInfo>

#include <hunspell/hunspell.h>

SpellChecker::SpellChecker(const QString &affixPath, const QString &dictionaryPath)
{
    // hunspell gives no error for a missing file, only a dictionary that knows nothing.
    if (!QFileInfo(affixPath).isReadable() || !QFileInfo(dictionaryPath).isReadable())
        return;
    _handle = Hunspell_create(QFile::encodeName(affixPath).constData(),
                              QFile::encodeName(dictionaryPath).constData());
}

SpellChecker::~SpellChecker()
{
    if (_handle)
        Hunspell_destroy(_handle);
}

QString SpellChecker::encoding() const
{
    if (!_handle)
        return QString();
    return QString::fromLatin1(Hunspell_get_dic_encoding(_handle));
}

bool SpellChecker::spell(const QByteArray &word) const
{
    if (!_handle)
        return true;
    const auto known = _answers.constFind(word);
    if (known != _answers.constEnd())
        return known.value();
    // A bound on the memory for documents with very many distinct words.
    if (_answers.size() >= 200000)
        _answers.clear();
    const bool correct = Hunspell_spell(_handle, word.constData()) != 0;
    _answers.insert(word, correct);
    return correct;
}

QList<QByteArray> SpellChecker::suggest(const QByteArray &word) const
{
    QList<QByteArray> suggestions;
    if (!_handle)
        return suggestions;
    char **list = nullptr;
    const int count = Hunspell_suggest(_handle, &list, word.constData());
    for (int i = 0; i < count; ++i)
        suggestions.append(QByteArray(list[i]));
    if (list)
        Hunspell_free_list(_handle, &list, count);
    return suggestions;
}

void SpellChecker::add(const QByteArray &word)
{
    if (!_handle)
        return;
    Hunspell_add(_handle, word.constData());
    // Adding a word can also change the answer for its forms (its capitalised form, say).
    _answers.clear();
}
