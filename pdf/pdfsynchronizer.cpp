/*
 * Runs one source-to-PDF query at a time on its own thread and posts the answer to the target's
 * thread. Every request field and flag is guarded by one mutex; the worker copies the request to
 * locals and queries with the mutex released, so the GUI can replace the pending request
 * meanwhile. pause() returns only when no query is running, which lets its caller free a scanner
 * before resume().
 */
#include "pdfsynchronizer.h"

#include "synctexscanner.h"

#include <platform/synctexname.h>

#include <QFileInfo>
#include <QMutexLocker>
#include <QRectF>

PdfSynchronizer PdfSynchronizer::Instance;

PdfSynchronizer::PdfSynchronizer() = default;

PdfSynchronizer::~PdfSynchronizer() = default;

void PdfSynchronizer::requestSync(const QString &file, int line, SyncTexScanner *scanner,
                                  QObject *target, const QString &slot)
{
    // All fields change under one lock, so the worker cannot see half of a request. One made
    // during a pause is kept until resume().
    QMutexLocker locker(&_mutex);
    _line = line;
    _scanner = scanner;
    _file = file;
    _hasWork = true;
    _target = target;
    _slot = slot;
    _workCondition.wakeAll();
}

void PdfSynchronizer::pause(SyncTexScanner *releasing)
{
    QMutexLocker locker(&_mutex);
    _pause = true;
    // A pending request on another scanner survives the pause. An answer posted before the worker
    // parked can still reach its target after this returns.
    if (_hasWork && _scanner == releasing)
        _hasWork = false;
    // The worker clears _busy when it parks and when it ends, so this cannot outlive it.
    while (_busy)
        _pauseCondition.wait(&_mutex);
}

void PdfSynchronizer::resume()
{
    QMutexLocker locker(&_mutex);
    _pause = false;
    // The worker's parking and a waiting pause() share this condition, so each tests its own flag
    // again after waking.
    _pauseCondition.wakeAll();
}

void PdfSynchronizer::stop()
{
    QMutexLocker locker(&_mutex);
    // Returns without waiting for the thread to end, and the flag is not reset.
    _stop = true;
    // Wake the worker wherever it waits; a busy one ends after its current query.
    _workCondition.wakeAll();
    _pauseCondition.wakeAll();
}

void PdfSynchronizer::run()
{
    forever
    {
        _mutex.lock();
        QString file;
        int line = -1;
        SyncTexScanner *scanner = nullptr;
        QObject *target = nullptr;
        QString slot;
        forever
        {
            if (_stop) {
                // Stop is tested before pause so that a parked worker can end; clearing _busy
                // releases a pause() that is waiting.
                _busy = false;
                _pauseCondition.wakeAll();
                _mutex.unlock();
                return;
            }
            if (_pause) {
                _busy = false;
                _pauseCondition.wakeAll();
                _pauseCondition.wait(&_mutex);
                continue;
            }
            _busy = false;
            if (!_hasWork) {
                // Waiting releases the mutex. After waking, the loop starts over, since a stop or
                // pause may have come in and a wake-up may be spurious.
                _workCondition.wait(&_mutex);
                continue;
            }
            file = _file;
            line = _line;
            scanner = _scanner;
            target = _target;
            slot = _slot;
            _busy = true;
            _hasWork = false;
            _line = -1;
            break;
        }
        _mutex.unlock();

        if (!scanner)
            continue;
        const QString name = Platform::syncTexSourceName(QFileInfo(file).canonicalFilePath());
        const QByteArray recorded = scanner->recordedInputName(name);
        if (recorded.isEmpty())
            continue;
        const QVector<SyncTexScanner::Box> boxes = scanner->displayQuery(recorded, line);
        if (boxes.isEmpty())
            continue;
        const int page = boxes.first().page;
        // Bounding rectangle of the boxes on the first result's page; QRectF::united would drop
        // boxes of zero size.
        qreal left = 0, top = 0, right = 0, bottom = 0;
        bool first = true;
        for (const SyncTexScanner::Box &box : boxes) {
            if (box.page != page)
                continue;
            const QRectF r = box.rect;
            // The first box sets the edges, as the initial zeros would stretch the rectangle to
            // the page's corner. Boxes (100,200)-(150,210) and (90,215)-(300,225) give
            // (90,200)-(300,225).
            left = first ? r.left() : qMin(left, r.left());
            top = first ? r.top() : qMin(top, r.top());
            right = first ? r.right() : qMax(right, r.right());
            bottom = first ? r.bottom() : qMax(bottom, r.bottom());
            first = false;
        }
        const QRectF rect(QPointF(left, top), QPointF(right, bottom));
        if (page >= 1)
            QMetaObject::invokeMethod(target, slot.toLatin1().constData(), Qt::QueuedConnection,
                                      Q_ARG(int, page - 1), Q_ARG(QRectF, rect));
    }
}
