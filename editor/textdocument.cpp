/*
 * Keeps block revisions in step with the saved revision: a reset levels them all, a return to the
 * unmodified state rebases them, and uncommitted lines get the negative mark.
 */
#include "textdocument.h"

#include <QTextBlock>

TextDocument::TextDocument(QObject *parent)
    : QTextDocument(parent)
{
    connect(this, &QTextDocument::modificationChanged, this, &TextDocument::onModificationChanged);
    // Sent before the block count changes, so both editors of the document see where it changed.
    connect(this, &QTextDocument::contentsChange, this,
            [this](int position, int, int) { _lastChangePosition = position; });
}

void TextDocument::resetRevisions()
{
    _savedRevision = revision();
    for (QTextBlock block = firstBlock(); block.isValid(); block = block.next())
        block.setRevision(_savedRevision);
}

void TextDocument::onModificationChanged(bool modified)
{
    if (!modified)
        advanceSavedRevision();
}

void TextDocument::advanceSavedRevision()
{
    const int oldRevision = _savedRevision;
    _savedRevision = revision();
    if (oldRevision == _savedRevision)
        return;
    for (QTextBlock block = firstBlock(); block.isValid(); block = block.next()) {
        // With the saved revision going from 5 to 9, a block at 5 moves to 9 and still counts as
        // unchanged, while blocks at 8 or -6 (~5) become -10 (~9).
        if (block.revision() < 0 || block.revision() != oldRevision)
            block.setRevision(~_savedRevision);
        else
            block.setRevision(_savedRevision);
    }
}

void TextDocument::setUncommittedLines(QList<int> lines)
{
    for (int line : lines) {
        // Lines count from 1; numbers outside the document are skipped, and blocks already marked
        // as changed keep their mark.
        QTextBlock block = findBlockByNumber(line - 1);
        if (block.isValid() && block.revision() == _savedRevision)
            block.setRevision(~_savedRevision);
    }
}
