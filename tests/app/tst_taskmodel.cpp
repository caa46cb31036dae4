/*
 * Checks a list model of build tasks in three layers: the model alone, the filter model stacked on
 * it, and the delegate and view that draw the rows. Tasks go in through addTask and leave through
 * clearTasks; the results are read back by role, by row signal or as pixels of a painted image. A
 * test that needs a model builds its own on the stack, with the filter, view and delegate after
 * it, so the objects are destroyed in the reverse order and the model outlives its users.
 */
#include <app/taskdelegate.h>
#include <app/taskfiltermodel.h>
#include <app/taskmodel.h>
#include <app/taskview.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

// QtTest runs the private slots in the order they are declared. A slot whose name ends in _data is
// no test of its own: it fills the table for the slot it is named after, which then runs once per
// row.
class TestTaskModel : public QObject
{
    Q_OBJECT
private slots:
    void taskIds();
    void invalidData_data();
    void invalidData();
    void roles();
    void fileNameWidth_data();
    void fileNameWidth();
    void fileNameWidthRestartsAfterClear();
    void filterFollowsModel();
    void rowSignals_data();
    void rowSignals();
    void filterPastEnd();
    void delegateHeights();
    void delegatePaint();
    void viewGrab();
};

// Ids are handed out one by one as tasks are constructed, so a Task built between first and second
// would break the +1 comparison. A copy keeps its id and so still stands for the same task.
void TestTaskModel::taskIds()
{
    const Task first(Task::Error, "a", "x.tex", 3, "error");
    const Task second(Task::Warning, "b", "y.tex", 4, "warning");
    QCOMPARE(second.taskId, first.taskId + 1);
    const Task copy = first;
    QCOMPARE(copy.taskId, first.taskId);
    QCOMPARE(first.movedLine, 3);
    QVERIFY(Task().isNull());
    // A default task has line -1, not 0, because 0 is a line value that gets drawn (see
    // delegatePaint).
    QCOMPARE(Task().line, -1);
    // A lookup by name finds the type once it has been registered with Qt's meta-type system;
    // until then it gives UnknownType.
    QVERIFY(QMetaType::type("Task") != QMetaType::UnknownType);
}

// The model under test holds one task, so row 1 and column 1 are the first values out of range.
// The third case has a valid index but asks for a role the model does not serve.
void TestTaskModel::invalidData_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::newRow("row past end") << 1 << 0 << int(TaskModel::FileRole);
    QTest::newRow("column 1") << 0 << 1 << int(TaskModel::FileRole);
    QTest::newRow("display role") << 0 << 0 << int(Qt::DisplayRole);
}

void TestTaskModel::invalidData()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    TaskModel model;
    model.addTask(Task(Task::Error, "m", "/a/b.tex", 2, "error"));
    // index() and data() are checked together: whichever of them turns the request down, the
    // caller must end up with an invalid QVariant.
    QVERIFY(!model.data(model.index(row, column), role).isValid());
    // An invalid index gives a null task instead of reaching into the list.
    const Task none = model.task(QModelIndex());
    QVERIFY(none.isNull());
    QCOMPARE(none.line, -1);
}

void TestTaskModel::roles()
{
    TaskModel model;
    const Task task(Task::Warning, "desc", "/a/b.tex", 7, "warning");
    model.addTask(task);
    const QModelIndex index = model.index(0, 0);
    // FileRole sits at 256, the value of Qt::UserRole, where Qt leaves role numbers to
    // applications. TypeRole is 5 above it and TaskRole 8 above it, so a role inserted ahead of
    // them shifts the numbers and fails here.
    QCOMPARE(int(TaskModel::FileRole), 256);
    QCOMPARE(int(TaskModel::TypeRole), 261);
    QCOMPARE(int(TaskModel::TaskRole), 264);
    QCOMPARE(model.data(index, TaskModel::FileRole).toString(), QStringLiteral("/a/b.tex"));
    QCOMPARE(model.data(index, TaskModel::LineRole).toInt(), 7);
    QCOMPARE(model.data(index, TaskModel::MovedLineRole).toInt(), 7);
    QCOMPARE(model.data(index, TaskModel::DescriptionRole).toString(), QStringLiteral("desc"));
    QCOMPARE(model.data(index, TaskModel::TypeRole).toInt(), int(Task::Warning));
    QCOMPARE(model.data(index, TaskModel::CategoryRole).toString(), QStringLiteral("warning"));
    // The whole task travels inside a QVariant. Comparing ids shows that it is a copy of the added
    // task and not a newly numbered one.
    QCOMPARE(model.data(index, TaskModel::TaskRole).value<Task>().taskId, task.taskId);
    // The model is a flat list: a row has no children, and its parent is the invalid root index.
    QCOMPARE(model.rowCount(index), 0);
    QCOMPARE(model.columnCount(), 1);
    QVERIFY(!model.parent(index).isValid());
}

// The measured name is what follows the last forward slash. A backslash does not count as a
// separator, so the last path is measured whole.
void TestTaskModel::fileNameWidth_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("measured");
    QTest::newRow("no slash") << "chapter.tex"
                              << "chapter.tex";
    QTest::newRow("slashes") << "C:/a/b/chapter.tex"
                             << "chapter.tex";
    QTest::newRow("backslashes only") << "C:\\a\\b\\chapter.tex"
                                      << "C:\\a\\b\\chapter.tex";
}

void TestTaskModel::fileNameWidth()
{
    QFETCH(QString, path);
    QFETCH(QString, measured);
    TaskModel model;
    QFont font;
    // With no task there is no name to measure, and the width is 0.
    QCOMPARE(model.maxFileNameWidth(font), 0);
    model.addTask(Task(Task::Error, "m", path, 1, "error"));
    QCOMPARE(model.maxFileNameWidth(font), QFontMetrics(font).horizontalAdvance(measured));
    QCOMPARE(model.lineNumberWidth(font), QFontMetrics(font).horizontalAdvance("88888"));
}

// The width is a maximum over the tasks present, and clearing must reset it. The long name comes
// first, so the shorter b.tex must not lower the result; after the clear, c.tex alone counts until
// a longer name arrives.
void TestTaskModel::fileNameWidthRestartsAfterClear()
{
    TaskModel model;
    QFont font;
    const QFontMetrics metrics(font);
    model.addTask(Task(Task::Error, "m", "/x/a-very-long-file-name.tex", 1, "error"));
    model.addTask(Task(Task::Error, "m", "/x/b.tex", 1, "error"));
    // Asking for the width before the clear matters: a maximum remembered from this call would
    // show up as a wrong width for c.tex.
    QCOMPARE(model.maxFileNameWidth(font), metrics.horizontalAdvance("a-very-long-file-name.tex"));
    model.clearTasks();
    model.addTask(Task(Task::Error, "m", "/x/c.tex", 1, "error"));
    QCOMPARE(model.maxFileNameWidth(font), metrics.horizontalAdvance("c.tex"));
    model.addTask(Task(Task::Error, "m", "/x/longer-name.tex", 1, "error"));
    QCOMPARE(model.maxFileNameWidth(font), metrics.horizontalAdvance("longer-name.tex"));
}

void TestTaskModel::filterFollowsModel()
{
    TaskModel model;
    TaskFilterModel filter(&model);
    // The arguments of the row signals are parent, first row and last row, so at(1) and at(2)
    // below are the two ends of the range.
    QSignalSpy inserted(&filter, &QAbstractItemModel::rowsInserted);
    QSignalSpy aboutToRemove(&filter, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(&filter, &QAbstractItemModel::rowsRemoved);
    model.addTask(Task(Task::Error, "one", "/a.tex", 1, "error"));
    model.addTask(Task(Task::Warning, "two", "/b.tex", 2, "warning"));
    // A task of type Unknown passes the filter like the errors and warnings do.
    model.addTask(Task(Task::Unknown, "three", "/c.tex", 3, "notice"));
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(inserted.at(2).at(1).toInt(), 2);
    QCOMPARE(inserted.at(2).at(2).toInt(), 2);
    QCOMPARE(filter.rowCount(), 3);
    QCOMPARE(filter.data(filter.index(1, 0), TaskModel::DescriptionRole).toString(),
             QStringLiteral("two"));
    QCOMPARE(filter.columnCount(), 1);

    // The filter announces the removal before the model empties its list.
    connect(&filter, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&] { QCOMPARE(model.rowCount(), 3); });
    // The lambda runs inside this call, since the connection is direct. A failing QCOMPARE in it
    // returns from the lambda alone, but still marks the test as failed.
    model.clearTasks();
    QCOMPARE(aboutToRemove.count(), 1);
    // One removal covers the three rows, from 0 to 2.
    QCOMPARE(aboutToRemove.at(0).at(1).toInt(), 0);
    QCOMPARE(aboutToRemove.at(0).at(2).toInt(), 2);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(filter.rowCount(), 0);
}

// The case with no task is there for the clear: a removal range for it would run from 0 to -1,
// which beginRemoveRows does not accept.
void TestTaskModel::rowSignals_data()
{
    QTest::addColumn<int>("tasks");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("three of mixed types") << 3;
}

void TestTaskModel::rowSignals()
{
    QFETCH(int, tasks);
    TaskModel model;
    TaskFilterModel filter(&model);
    QSignalSpy modelInserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy modelRemoved(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy filterInserted(&filter, &QAbstractItemModel::rowsInserted);
    QSignalSpy filterAboutToRemove(&filter, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy filterRemoved(&filter, &QAbstractItemModel::rowsRemoved);
    // The types repeat with i % 3: task 0 is an error, task 1 a warning, task 2 unknown.
    const int types[] = {Task::Error, Task::Warning, Task::Unknown};
    for (int i = 0; i < tasks; ++i)
        model.addTask(Task(types[i % 3], "m", "/a.tex", i, "error"));
    // One row per task, at the end, in both models.
    QCOMPARE(modelInserted.count(), tasks);
    QCOMPARE(filterInserted.count(), tasks);
    for (int i = 0; i < tasks; ++i) {
        for (QSignalSpy *spy : {&modelInserted, &filterInserted}) {
            QCOMPARE(spy->at(i).at(1).toInt(), i);
            QCOMPARE(spy->at(i).at(2).toInt(), i);
        }
        // Filter row i maps to source row i, so the filter keeps the order of the model.
        QCOMPARE(filter.mapToSource(filter.index(i, 0)).row(), i);
    }
    QCOMPARE(filter.rowCount(), tasks);

    // Clearing removes every row in one go; an empty model announces nothing.
    model.clearTasks();
    const int removals = tasks > 0 ? 1 : 0;
    QCOMPARE(modelRemoved.count(), removals);
    QCOMPARE(filterAboutToRemove.count(), removals);
    QCOMPARE(filterRemoved.count(), removals);
    if (removals) {
        QCOMPARE(filterRemoved.at(0).at(1).toInt(), 0);
        // The last row is inclusive: 2 for three tasks, 0 for one.
        QCOMPARE(filterRemoved.at(0).at(2).toInt(), tasks - 1);
    }
    QCOMPARE(filter.rowCount(), 0);

    // The next build's first task is row 0 again.
    model.addTask(Task(Task::Error, "again", "/a.tex", 1, "error"));
    // last() is the newest insertion; the earlier entries of the spy still describe the rows that
    // were cleared.
    QCOMPARE(filterInserted.last().at(1).toInt(), 0);
    QCOMPARE(filter.data(filter.index(0, 0), TaskModel::DescriptionRole).toString(),
             QStringLiteral("again"));
}

// An index just past the end must map to nothing and give no data, and asking for it must leave
// the lookup of row 0 intact.
void TestTaskModel::filterPastEnd()
{
    TaskModel model;
    TaskFilterModel filter(&model);
    model.addTask(Task(Task::Error, "one", "/a.tex", 1, "error"));
    QVERIFY(!filter.mapToSource(filter.index(1, 0)).isValid());
    QVERIFY(!filter.data(filter.index(1, 0), TaskModel::FileRole).isValid());
    QCOMPARE(filter.mapToSource(filter.index(0, 0)).row(), 0);
}

// A row is collapsed to one text line unless it is the current one, which grows to show its whole
// description. The view is never shown here: sizeHint is called directly with an option that names
// the view.
void TestTaskModel::delegateHeights()
{
    TaskModel model;
    TaskFilterModel filter(&model);
    TaskView view;
    TaskDelegate delegate;
    view.setModel(&filter);
    view.setItemDelegate(&delegate);
    view.resize(600, 300);
    model.addTask(Task(Task::Error, "first line\nsecond line\nthird line", "/a/b.tex", 4, "error"));
    model.addTask(Task(Task::Error, "other", "/a/c.tex", -1, "error"));

    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = QRect(0, 0, 600, 20);
    const QFontMetrics metrics(option.font);
    // The collapsed height is the font height plus 3, but at least 20: a 14 pixel font gives 17
    // and so 20, a 19 pixel font gives 22.
    const int collapsed = qMax(metrics.height() + 3, 20);
    QCOMPARE(delegate.sizeHint(option, filter.index(0, 0)).height(), collapsed);

    // sizeHint has no argument for the current row. The option and index stay the same between the
    // two calls, and the current index of the view is what changes. NoUpdate moves it without
    // selecting anything.
    view.selectionModel()->setCurrentIndex(filter.index(0, 0), QItemSelectionModel::NoUpdate);
    const int expanded = delegate.sizeHint(option, filter.index(0, 0)).height();
    // The description has three lines, so two more than the collapsed row shows. This is a lower
    // bound, as the expanded row may hold more than the description.
    QVERIFY2(expanded >= collapsed + 2 * metrics.height(), qPrintable(QString::number(expanded)));
    QCOMPARE(delegate.sizeHint(option, filter.index(1, 0)).height(), collapsed);

    QSignalSpy hints(&delegate, &QAbstractItemDelegate::sizeHintChanged);
    // No signal is connected to the delegate in this test, so the slot is called by hand. It must
    // announce both rows whose height changes, the new current row first and then the previous
    // one.
    delegate.currentChanged(filter.index(1, 0), filter.index(0, 0));
    QCOMPARE(hints.count(), 2);
    QCOMPARE(hints.at(0).at(0).value<QModelIndex>().row(), 1);
    QCOMPARE(hints.at(1).at(0).value<QModelIndex>().row(), 0);
}

void TestTaskModel::delegatePaint()
{
    TaskModel model;
    TaskFilterModel filter(&model);
    TaskView view;
    TaskDelegate delegate;
    view.setModel(&filter);
    view.setItemDelegate(&delegate);
    model.addTask(Task(Task::Error, "message", "/a/b.tex", 0, "error"));

    // The image is taller than the row, which covers y 0 to 23; its bottom line is therefore y 23.
    QImage image(400, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = QRect(0, 0, 400, 24);
    // A dark window colour with white text lets the loop at the end recognise text by lightness
    // alone.
    option.palette.setColor(QPalette::Window, Qt::black);
    option.palette.setColor(QPalette::Text, Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, filter.index(0, 0));
    painter.end();
    // The grey separator runs along the bottom edge of the row.
    QCOMPARE(QColor(image.pixel(5, 23)), QColor(150, 150, 150));
    QCOMPARE(QColor(image.pixel(395, 23)), QColor(150, 150, 150));
    // Line 0 is drawn: the line column, at the right, holds white text pixels.
    bool textInLineColumn = false;
    // The scan stops at y 19. The separator at y 23 has lightness 150, above the threshold of 128,
    // and would count as text if the range reached it.
    for (int x = 360; x < 398; ++x)
        for (int y = 2; y < 20; ++y)
            textInLineColumn |= QColor(image.pixel(x, y)).lightness() > 128;
    QVERIFY(textInLineColumn);
}

void TestTaskModel::viewGrab()
{
    TaskModel model;
    TaskFilterModel filter(&model);
    TaskView view;
    TaskDelegate delegate;
    view.setModel(&filter);
    view.setItemDelegate(&delegate);
    // The connection makes a change of current row reach the delegate, which announces the new
    // heights to the view. It has to follow setModel, because that call gives the view a new
    // selection model.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, &delegate,
            &TaskDelegate::currentChanged);
    const QColor window(20, 20, 20);
    const QColor highlight(0, 0, 140);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::yellow);
    view.setPalette(palette);
    model.addTask(Task(Task::Error, "first line\nsecond line", "/a/b.tex", 4, "error"));
    model.addTask(Task(Task::Error, "other", "/a/c.tex", -1, "error"));
    view.resize(500, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex first = filter.index(0, 0);
    const QModelIndex second = filter.index(1, 0);
    // Showing gave the view focus, which made the first row current: start with none.
    view.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // Telling the delegate directly announces the first row's height again, whatever the line
    // above did.
    delegate.currentChanged(QModelIndex(), first);
    // The view lays its rows out again from the event loop, so the heights are polled. Equal
    // heights mean that neither row is expanded.
    QTRY_COMPARE(view.visualRect(first).height(), view.visualRect(second).height());
    const int collapsed = view.visualRect(first).height();
    QCOMPARE(view.visualRect(second).height(), collapsed);

    // The current row grows to its whole description and the file path.
    view.selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    const int lineHeight = QFontMetrics(view.font()).height();
    QTRY_VERIFY(view.visualRect(first).height() > collapsed + lineHeight);
    // The viewport is grabbed rather than the view, because visualRect is in viewport coordinates.
    QImage image = view.viewport()->grab().toImage();
    QRect current = view.visualRect(first);
    QRect other = view.visualRect(second);
    // One pixel in from the corner lies in the background, which tells the current row by its
    // highlight colour.
    QCOMPARE(image.pixelColor(1, current.top() + 1), highlight);
    QCOMPARE(image.pixelColor(1, other.top() + 1), window);
    // Every row ends with the grey line across its whole width.
    for (const QRect &row : {current, other}) {
        // QRect::bottom() is top + height - 1 and right() is left + width - 1, so both pixels
        // still belong to the row.
        QCOMPARE(image.pixelColor(0, row.bottom()), QColor(150, 150, 150));
        QCOMPARE(image.pixelColor(row.right(), row.bottom()), QColor(150, 150, 150));
    }

    // Another current row: the first collapses again at once.
    view.selectionModel()->setCurrentIndex(second, QItemSelectionModel::NoUpdate);
    QTRY_COMPARE(view.visualRect(first).height(), collapsed);
    // No polling here: once the first row has collapsed, the second must have grown in the same
    // layout.
    QVERIFY(view.visualRect(second).height() > collapsed);
    image = view.viewport()->grab().toImage();
    // The rectangles are fetched again because the second row moved up when the first one shrank.
    current = view.visualRect(second);
    other = view.visualRect(first);
    QCOMPARE(image.pixelColor(1, current.top() + 1), highlight);
    QCOMPARE(image.pixelColor(1, other.top() + 1), window);
}

// A Q_OBJECT class defined in a .cpp file needs its generated .moc file included after the class,
// as done below.
QTEST_MAIN(TestTaskModel)
#include "tst_taskmodel.moc"
