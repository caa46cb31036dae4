#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class SyncTexScanner;

// The SyncTeX worker: answers source-to-PDF queries off the GUI thread. It holds at most one
// pending request; a newer one replaces a request not yet taken.
class PdfSynchronizer : public QThread
{
    Q_OBJECT
public:
    static PdfSynchronizer Instance;

    PdfSynchronizer();
    ~PdfSynchronizer() override;

    // Asks for the page and rectangle of a 1-based source line; the answer is a queued call of
    // target's slot (int page, QRectF rect), the page 0-based.
    void requestSync(const QString &file, int line, SyncTexScanner *scanner, QObject *target,
                     const QString &slot);
    // Holds the worker between two requests; a pending request on `releasing` is withdrawn.
    void pause(SyncTexScanner *releasing = nullptr);
    void resume();
    void stop();

protected:
    void run() override;

private:
    QMutex _mutex;
    QWaitCondition _workCondition;
    QWaitCondition _pauseCondition;
    bool _hasWork = false;
    bool _busy = false;
    bool _pause = false;
    bool _stop = false;
    QString _file;
    int _line = -1;
    SyncTexScanner *_scanner = nullptr;
    QObject *_target = nullptr;
    QString _slot;
};
