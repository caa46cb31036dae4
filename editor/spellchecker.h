#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

struct Hunhandle;

// One hunspell dictionary. Words go in and out as bytes in the dictionary's own encoding.
class SpellChecker
{
public:
    SpellChecker(const QString &affixPath, const QString &dictionaryPath);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // False when either file could not be read; such a checker accepts every word.
    bool isValid() const { return _handle != nullptr; }
    // The encoding that the affix file declares, as hunspell names it.
    QString encoding() const;

    // Answers are remembered per word, since hunspell's own lookup is slow for some languages.
    bool spell(const QByteArray &word) const;
    QList<QByteArray> suggest(const QByteArray &word) const;
    // Adds the word to the run-time dictionary (not to the files) and accepts it from now on.
    void add(const QByteArray &word);

private:
    Hunhandle *_handle = nullptr;
    mutable QHash<QByteArray, bool> _answers;
};
