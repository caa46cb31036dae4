/*
 * Moves a line break that falls inside a UTF-8 character to just behind that character, so the
 * character stays whole. The count of missing bytes and the held break outlast each feed(), so
 * chunks may be cut anywhere; finish() hands out a break still held after the last one.
 */
#include "texoutputmender.h"

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

int continuationCount(unsigned char lead)
{
    // C0 and C1 are left out because they start no valid UTF-8 character.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return 0;
}

} // namespace

QByteArray TexOutputMender::feed(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + _heldBreak.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!_heldBreak.isEmpty()) {
            // Keeps CR LF together, even when a chunk ends between the two.
            if (byte == '\n' && _heldBreak == "\r") {
                _heldBreak += c;
                continue;
            }
            if (isContinuation(byte)) {
                out += c;
                // For C3 0A A9, C3 sets the count to 1, 0A is held, and A9 brings it to 0, giving
                // C3 A9 0A.
                if (--_pending == 0) {
                    out += _heldBreak;
                    _heldBreak.clear();
                }
                continue;
            }
            // Not the rest of the character: the break stays where it was.
            out += _heldBreak;
            _heldBreak.clear();
            _pending = 0;
        }
        if (_pending > 0 && (byte == '\n' || byte == '\r')) {
            _heldBreak += c;
            continue;
        }
        out += c;
        if (_pending > 0 && isContinuation(byte))
            --_pending;
        else
            _pending = continuationCount(byte);
    }
    return out;
}

QByteArray TexOutputMender::finish()
{
    // Copied first, since reset() clears the held break.
    const QByteArray rest = _heldBreak;
    reset();
    return rest;
}

void TexOutputMender::reset()
{
    _pending = 0;
    _heldBreak.clear();
}
