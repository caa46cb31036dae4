#pragma once

#include <QByteArray>

// TeX breaks its output lines after a number of bytes, which can fall inside a UTF-8 character:
// the line break then stands between a lead byte and its continuation bytes. This puts such a
// break back after the character, so that the text decodes whole. Bytes come in any pieces.
class TexOutputMender
{
public:
    QByteArray feed(const QByteArray &bytes);
    // What is still held back when the program has ended.
    QByteArray finish();
    void reset();

private:
    int _pending = 0;
    QByteArray _heldBreak;
};
