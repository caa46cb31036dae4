/*
 * Both functions take their choices from remainders of the generator's raw output, so the number
 * and order of the draws decide what follows, and one draw more or less changes the later texts
 * and edits.
 */
#include "randomedits.h"

#include <QTextDocument>

QString randomText(std::mt19937 &random, const QStringList &pieces, int mostPieces)
{
    QString text;
    for (int k = int(random() % unsigned(mostPieces)); k > 0; --k)
        text += pieces[int(random() % unsigned(pieces.size()))];
    return text;
}

QTextCursor randomEdit(std::mt19937 &random, QTextDocument *document, const QStringList &pieces)
{
    QTextCursor cursor(document);
    // characterCount() includes the final paragraph separator, so it is at least 1 and the largest
    // remainder is still a valid cursor position.
    cursor.setPosition(int(random() % unsigned(document->characterCount())));
    if (random() % 3 == 0) {
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor,
                            int(random() % 12) + 1);
        cursor.removeSelectedText();
    } else {
        cursor.insertText(pieces[int(random() % unsigned(pieces.size()))]);
    }
    return cursor;
}
