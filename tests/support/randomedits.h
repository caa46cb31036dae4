#pragma once

#include <QString>
#include <QStringList>
#include <QTextCursor>

#include <random>

class QTextDocument;

// Random texts and edits made of pieces, for tests that compare an incremental result with a
// fresh one. The same generator state gives the same texts and edits.

// Fewer than mostPieces pieces, each drawn from pieces.
QString randomText(std::mt19937 &random, const QStringList &pieces, int mostPieces);

// At a random place of the document: one time in three removes 1 to 12 characters, otherwise
// inserts one of the pieces. The cursor is left at the place of the edit.
QTextCursor randomEdit(std::mt19937 &random, QTextDocument *document, const QStringList &pieces);
