#pragma once

#include <QList>
#include <QTextDocument>

// The text of one open document, shared by its main and split editors. It remembers the revision
// of the last load or save so the gutter can mark changed lines: a block revision equal to the
// saved revision is unchanged, another non-negative one is changed since the last save, and a
// negative one (the complement of a saved revision) was changed and saved.
class TextDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit TextDocument(QObject *parent = nullptr);

    int savedRevision() const { return _savedRevision; }
    // Where the last change of the text began; -1 before the first change.
    int lastChangePosition() const { return _lastChangePosition; }
    void resetRevisions();
    void advanceSavedRevision();

public slots:
    void setUncommittedLines(QList<int> lines);

private slots:
    void onModificationChanged(bool modified);

private:
    int _savedRevision = 0;
    int _lastChangePosition = -1;
};
