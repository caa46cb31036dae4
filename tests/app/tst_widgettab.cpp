/*
 * Drives a tab bar through its public calls, synthetic mouse events and signal spies, and checks
 * what it reports back. The notification that the current tab changed usually arrives from the
 * event loop, so a test that counts later ones first waits for the one caused by adding tabs. Tab
 * boundaries come from painting, so clicks aimed at a close mark or menu arrow are computed after
 * the widget has been grabbed, and they go stale once tabs change. The documents belong to the
 * fixture, not to the tab bar.
 */
#include <app/filemanager.h>
#include <app/widgetfile.h>
#include <app/widgettab.h>
#include <document/file.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TestWidgetTab : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function and each data row, so no tab or
    // document is carried from one row to the next.
    void init();
    void cleanup();
    void burstOfChangesGivesOneNotification();
    void sameIndexDoesNothing();
    void removeTab_data();
    void removeTab();
    void setTabTextFromPath_data();
    void setTabTextFromPath();
    void closeNeedsPressAndReleaseOnSameMark();
    void doubleClick();
    void modifiedDot();
    void menuArrowWidensTab();
    void menuArrowOpensMenuBelowTab();
    void staleBoundariesAfterRemoval();

private:
    WidgetFile *document();
    // A document with one "Ouvrir " action, whose tab carries the menu arrow.
    WidgetFile *documentWithMenu();
    void paint();
    QList<WidgetFile *> _documents;
    WidgetTab *_tab = nullptr;
};

WidgetFile *TestWidgetTab::document()
{
    // There is no parent, so the list below is what frees the widget. A test may remove a tab and
    // still use its document until cleanup().
    auto *widget = new WidgetFile(nullptr);
    _documents.append(widget);
    return widget;
}

WidgetFile *TestWidgetTab::documentWithMenu()
{
    WidgetFile *widget = document();
    widget->addAction(new QAction("Ouvrir b.tex", widget));
    return widget;
}

void TestWidgetTab::init()
{
    // The bar stays hidden unless a test shows it. The height of 30 returns as the expected top of
    // the menu, and the width of 1000 leaves empty space right of a short tab for the double
    // clicks.
    _tab = new WidgetTab;
    _tab->resize(1000, 30);
}

void TestWidgetTab::cleanup()
{
    // The tab bar goes first, so the documents it refers to still exist while it is being
    // destroyed.
    delete _tab;
    qDeleteAll(_documents);
    _documents.clear();
}

void TestWidgetTab::paint()
{
    // grab() renders at once, even for a hidden widget, and so refreshes tabsPosition(). The
    // picture itself is dropped.
    _tab->grab();
}

void TestWidgetTab::burstOfChangesGivesOneNotification()
{
    QSignalSpy changed(_tab, &WidgetTab::currentChanged);
    WidgetFile *a = document();
    WidgetFile *b = document();
    WidgetFile *c = document();
    _tab->addTab(a, "a.tex");
    _tab->addTab(b, "b.tex");
    _tab->addTab(c, "c.tex");
    _tab->setCurrentIndex(0);
    _tab->setCurrentIndex(1);
    _tab->setCurrentIndex(2);
    // No event has been processed yet, so the three additions and three index changes are all
    // still pending. Once the loop runs they collapse into one signal carrying the last document.
    QCOMPARE(changed.count(), 0);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<WidgetFile *>(), c);
    QCOMPARE(_tab->currentText(), QStringLiteral("c.tex"));
}

void TestWidgetTab::sameIndexDoesNothing()
{
    _tab->addTab(document(), "a.tex");
    // The spy may be attached after addTab() because the notification is deferred. Waiting for it
    // first means that a second one could only come from setCurrentIndex(0).
    QSignalSpy changed(_tab, &WidgetTab::currentChanged);
    QTRY_COMPARE(changed.count(), 1);
    _tab->setCurrentIndex(0);
    QTest::qWait(20);
    QCOMPARE(changed.count(), 1);
}

void TestWidgetTab::removeTab_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("newCurrent");
    QTest::addColumn<int>("expectedDocument"); // index among the original three
    QTest::addColumn<bool>("immediate");
    // The second document slides into index 0. The index stays 0 although the document changes,
    // and this is the row where the signal must come before removeTab() returns.
    QTest::newRow("current first tab") << 0 << 0 << 0 << 1 << true;
    // Document 2 stays current but moves from index 2 to 1, and that shift alone is still
    // announced, later, from the event loop.
    QTest::newRow("left of current") << 2 << 0 << 1 << 2 << false;
    QTest::newRow("current middle tab") << 1 << 1 << 0 << 0 << false;
    // In the document column, -1 means that no notification is expected at all.
    QTest::newRow("right of current") << 0 << 2 << 0 << -1 << false;
    QTest::newRow("outside the list") << 1 << 5 << 1 << -1 << false;
}

void TestWidgetTab::removeTab()
{
    QFETCH(int, current);
    QFETCH(int, removed);
    QFETCH(int, newCurrent);
    QFETCH(int, expectedDocument);
    QFETCH(bool, immediate);
    QList<WidgetFile *> docs{document(), document(), document()};
    for (WidgetFile *doc : docs)
        _tab->addTab(doc, "x.tex");
    _tab->setCurrentIndex(current);
    QSignalSpy changed(_tab, &WidgetTab::currentChanged);
    // The notification from the setup must arrive and be cleared here, or it would be counted as
    // an effect of the removal.
    QTRY_COMPARE(changed.count(), 1);
    changed.clear();

    _tab->removeTab(removed);
    QCOMPARE(_tab->currentIndex(), newCurrent);
    // This is checked before the event loop runs, which separates an immediate signal from a
    // deferred one. The count after the wait also shows that an immediate signal is not followed
    // by a deferred duplicate.
    if (immediate)
        QCOMPARE(changed.count(), 1);
    else
        QCOMPARE(changed.count(), 0);
    QTest::qWait(20);
    if (expectedDocument < 0) {
        QCOMPARE(changed.count(), 0);
    } else {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<WidgetFile *>(), docs.at(expectedDocument));
    }
}

void TestWidgetTab::setTabTextFromPath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("windows path") << "C:\\docs\\a.tex"
                                  << "a.tex";
    QTest::newRow("relative path") << "dir/sub/b.tex"
                                   << "b.tex";
    QTest::newRow("bare name") << "a.tex"
                               << "a.tex";
    // What follows the last separator is shown, which for "dir/" is nothing.
    QTest::newRow("folder") << "dir/"
                            << "";
}

void TestWidgetTab::setTabTextFromPath()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    WidgetFile *doc = document();
    _tab->addTab(doc, "untitled");
    // The tab text is read right after the emit with no event loop in between, so the bar has to
    // react during the signal.
    emit FileManager::Instance.filenameChanged(doc, text);
    QCOMPARE(_tab->tabText(0), shown);
    _tab->setTabText(document(), "ignored.tex"); // a document without a tab
    QCOMPARE(_tab->count(), 1);
}

void TestWidgetTab::closeNeedsPressAndReleaseOnSameMark()
{
    _tab->addTab(document(), "a.tex");
    _tab->addTab(document(), "b.tex");
    paint();
    const QList<int> bounds = _tab->tabsPosition();
    // Boundaries include both outer edges, so two tabs give three values, and tab i lies between
    // entries i and i + 1.
    QCOMPARE(bounds.count(), 3);
    // The close mark starts 22 pixels left of the right boundary, so 17 pixels left of it is 5
    // pixels inside the mark.
    const QPoint closeA(bounds.at(1) - 17, 17);
    const QPoint closeB(bounds.at(2) - 17, 17);
    QSignalSpy close(_tab, &WidgetTab::tabCloseRequested);
    QTest::mousePress(_tab, Qt::LeftButton, Qt::NoModifier, closeA);
    QTest::mouseRelease(_tab, Qt::LeftButton, Qt::NoModifier, closeB);
    QCOMPARE(close.count(), 0);
    QCOMPARE(_tab->currentIndex(), 1);

    QTest::mousePress(_tab, Qt::LeftButton, Qt::NoModifier, closeA);
    QTest::mouseRelease(_tab, Qt::LeftButton, Qt::NoModifier, closeA);
    // The signal is only a request. Nothing here answers it, so both tabs remain and the
    // boundaries read above are still good for the next clicks.
    QCOMPARE(close.count(), 1);
    QCOMPARE(close.at(0).at(0).toInt(), 0);

    // A right click does nothing; the middle button selects like the left one.
    QTest::mouseClick(_tab, Qt::RightButton, Qt::NoModifier, QPoint(bounds.at(0) + 20, 15));
    QCOMPARE(_tab->currentIndex(), 1);
    QTest::mouseClick(_tab, Qt::MiddleButton, Qt::NoModifier, QPoint(bounds.at(0) + 20, 15));
    QCOMPARE(_tab->currentIndex(), 0);

    // A double click on a close mark closes one tab, not also the one that moves under it.
    _tab->addTab(document(), "c.tex");
    paint();
    const QPoint closeFirst(_tab->tabsPosition().at(1) - 17, 17);
    close.clear();
    // Qt delivers a double click as press, release, double click, release.
    QTest::mouseClick(_tab, Qt::LeftButton, Qt::NoModifier, closeFirst);
    // The double click event is sent by hand so that exactly one press and release come before it.
    // Only that first click may count, so the total stays at 1.
    QMouseEvent second(QEvent::MouseButtonDblClick, closeFirst, _tab->mapToGlobal(closeFirst),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(_tab, &second);
    QTest::mouseRelease(_tab, Qt::LeftButton, Qt::NoModifier, closeFirst);
    QCOMPARE(close.count(), 1);
}

void TestWidgetTab::doubleClick()
{
    QSignalSpy requested(_tab, &WidgetTab::newTabRequested);
    // With no tabs, a double click on the bar asks for a new one.
    QTest::mouseDClick(_tab, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    QCOMPARE(requested.count(), 1);
    _tab->addTab(document(), "a.tex");
    // No boundaries before the first paint: nothing.
    QTest::mouseDClick(_tab, Qt::LeftButton, Qt::NoModifier, QPoint(900, 15));
    QCOMPARE(requested.count(), 1);
    paint();
    const int last = _tab->tabsPosition().last();
    // The last boundary still belongs to the tab; the empty area begins one pixel further right.
    QTest::mouseDClick(_tab, Qt::LeftButton, Qt::NoModifier, QPoint(last, 15));
    QCOMPARE(requested.count(), 1);
    QTest::mouseDClick(_tab, Qt::LeftButton, Qt::NoModifier, QPoint(last + 1, 15));
    QCOMPARE(requested.count(), 2);
}

void TestWidgetTab::modifiedDot()
{
    WidgetFile *doc = document();
    _tab->addTab(doc, "a.tex");
    doc->file()->setModified(true);
    // The grab also sets the boundaries read on the next line. Image pixels equal widget
    // coordinates only at a device pixel ratio of 1.
    const QImage image = _tab->grab().toImage();
    const int right = _tab->tabsPosition().at(1);
    // The dot is drawn at (1, 16) of the close mark, which starts 22 pixels left of the boundary.
    QCOMPARE(image.pixelColor(right - 22 + 3, 18), QColor(249, 39, 114));
    doc->file()->setModified(false);
    const QImage cross = _tab->grab().toImage();
    QVERIFY(cross.pixelColor(right - 22 + 3, 18) != QColor(249, 39, 114));
}

void TestWidgetTab::menuArrowWidensTab()
{
    WidgetFile *plain = document();
    WidgetFile *withMenu = documentWithMenu();
    _tab->addTab(plain, "a-long-enough-name-for-a-wide-tab-that-is-not-widened.tex");
    _tab->addTab(withMenu, "a-long-enough-name-for-a-wide-tab-that-is-not-widened.tex");
    _tab->resize(4000, 30);
    paint();
    const QList<int> bounds = _tab->tabsPosition();
    // Both tabs carry the same text, so the difference in width is the room for the arrow alone:
    // 12 pixels.
    QCOMPARE((bounds.at(2) - bounds.at(1)) - (bounds.at(1) - bounds.at(0)), 12);
}

void TestWidgetTab::menuArrowOpensMenuBelowTab()
{
    WidgetFile *plain = document();
    WidgetFile *withMenu = documentWithMenu();
    _tab->addTab(plain, "a.tex");
    _tab->addTab(withMenu, "b.tex");
    QSignalSpy changed(_tab, &WidgetTab::currentChanged);
    QTRY_COMPARE(changed.count(), 1);
    _tab->show();
    QVERIFY(QTest::qWaitForWindowExposed(_tab));
    paint();
    const int left = _tab->tabsPosition().at(1);
    // The arrow of the first tab would be there, but that tab has no actions: it is selected.
    QTest::mouseClick(_tab, Qt::LeftButton, Qt::NoModifier,
                      QPoint(_tab->tabsPosition().at(0) + 12, 17));
    QCOMPARE(_tab->currentIndex(), 0);

    QPoint shownAt;
    QStringList entries;
    // The timer is armed before the click because the click does not return while the menu is
    // open. The lambda runs inside that wait, copies what is checked later, and closes the menu so
    // that the test can go on.
    QTimer::singleShot(0, this, [&] {
        auto *menu = _tab->findChild<QMenu *>();
        QVERIFY(menu);
        shownAt = menu->pos();
        for (QAction *action : menu->actions())
            entries << action->text();
        menu->close();
    });
    QTest::mouseClick(_tab, Qt::LeftButton, Qt::NoModifier, QPoint(left + 12, 17));
    QCOMPARE(entries, QStringList({"Ouvrir b.tex"}));
    QCOMPARE(shownAt, _tab->mapToGlobal(QPoint(left, 30)));
    // Opening the menu of the second tab does not select it. The menu is also destroyed by the
    // time the click returns, as the next check shows.
    QCOMPARE(_tab->currentIndex(), 0);
    QVERIFY(_tab->findChildren<QMenu *>().isEmpty());
}

void TestWidgetTab::staleBoundariesAfterRemoval()
{
    for (int i = 0; i < 3; ++i)
        _tab->addTab(documentWithMenu(), "x.tex");
    paint();
    const QList<int> bounds = _tab->tabsPosition();
    // Removing from the back leaves the remaining indexes unchanged. No paint may follow before
    // the clicks, since it would replace the boundaries this test needs to be out of date.
    _tab->removeTab(2);
    _tab->removeTab(1);
    // The boundaries of the last paint still list three tabs: the old third one is no tab now.
    QSignalSpy close(_tab, &WidgetTab::tabCloseRequested);
    const QPoint closeMark(bounds.at(3) - 17, 17);
    const QPoint arrow(bounds.at(2) + 12, 17);
    QTest::mouseMove(_tab, closeMark);
    QTest::mousePress(_tab, Qt::LeftButton, Qt::NoModifier, closeMark);
    QTest::mouseRelease(_tab, Qt::LeftButton, Qt::NoModifier, closeMark);
    QTest::mouseMove(_tab, arrow);
    QTest::mouseClick(_tab, Qt::LeftButton, Qt::NoModifier, arrow);
    QCOMPARE(close.count(), 0);
    QCOMPARE(_tab->currentIndex(), 0);
    QCOMPARE(_tab->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestWidgetTab)
#include "tst_widgettab.moc"
