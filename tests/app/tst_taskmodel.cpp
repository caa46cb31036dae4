#include <app/taskdelegate.h>
#include <app/taskfiltermodel.h>
#include <app/taskmodel.h>
#include <app/taskview.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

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
    void filterPastEnd();
    void delegateHeights();
    void delegatePaint();
};

void TestTaskModel::taskIds()
{
    const Task first(Task::Error, "a", "x.tex", 3, "error");
    const Task second(Task::Warning, "b", "y.tex", 4, "warning");
    QCOMPARE(second.taskId, first.taskId + 1);
    const Task copy = first;
    QCOMPARE(copy.taskId, first.taskId);
    QCOMPARE(first.movedLine, 3);
    QVERIFY(Task().isNull());
    QCOMPARE(Task().line, -1);
    QVERIFY(QMetaType::type("Task") != QMetaType::UnknownType);
}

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
    QVERIFY(!model.data(model.index(row, column), role).isValid());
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
    QCOMPARE(int(TaskModel::FileRole), 256);
    QCOMPARE(int(TaskModel::TypeRole), 261);
    QCOMPARE(int(TaskModel::TaskRole), 264);
    QCOMPARE(model.data(index, TaskModel::FileRole).toString(), QStringLiteral("/a/b.tex"));
    QCOMPARE(model.data(index, TaskModel::LineRole).toInt(), 7);
    QCOMPARE(model.data(index, TaskModel::MovedLineRole).toInt(), 7);
    QCOMPARE(model.data(index, TaskModel::DescriptionRole).toString(), QStringLiteral("desc"));
    QCOMPARE(model.data(index, TaskModel::TypeRole).toInt(), int(Task::Warning));
    QCOMPARE(model.data(index, TaskModel::CategoryRole).toString(), QStringLiteral("warning"));
    QCOMPARE(model.data(index, TaskModel::TaskRole).value<Task>().taskId, task.taskId);
    QCOMPARE(model.rowCount(index), 0);
    QCOMPARE(model.columnCount(), 1);
    QVERIFY(!model.parent(index).isValid());
}

void TestTaskModel::fileNameWidth_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("measured");
    QTest::newRow("no slash") << "chapter.tex" << "chapter.tex";
    QTest::newRow("slashes") << "C:/a/b/chapter.tex" << "chapter.tex";
    QTest::newRow("backslashes only") << "C:\\a\\b\\chapter.tex" << "C:\\a\\b\\chapter.tex";
}

void TestTaskModel::fileNameWidth()
{
    QFETCH(QString, path);
    QFETCH(QString, measured);
    TaskModel model;
    QFont font;
    QCOMPARE(model.maxFileNameWidth(font), 0);
    model.addTask(Task(Task::Error, "m", path, 1, "error"));
    QCOMPARE(model.maxFileNameWidth(font), QFontMetrics(font).horizontalAdvance(measured));
    QCOMPARE(model.lineNumberWidth(font), QFontMetrics(font).horizontalAdvance("88888"));
}

void TestTaskModel::fileNameWidthRestartsAfterClear()
{
    TaskModel model;
    QFont font;
    const QFontMetrics metrics(font);
    model.addTask(Task(Task::Error, "m", "/x/a-very-long-file-name.tex", 1, "error"));
    model.addTask(Task(Task::Error, "m", "/x/b.tex", 1, "error"));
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
    QSignalSpy inserted(&filter, &QAbstractItemModel::rowsInserted);
    QSignalSpy aboutToRemove(&filter, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(&filter, &QAbstractItemModel::rowsRemoved);
    model.addTask(Task(Task::Error, "one", "/a.tex", 1, "error"));
    model.addTask(Task(Task::Warning, "two", "/b.tex", 2, "warning"));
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
    model.clearTasks();
    QCOMPARE(aboutToRemove.count(), 1);
    QCOMPARE(aboutToRemove.at(0).at(1).toInt(), 0);
    QCOMPARE(aboutToRemove.at(0).at(2).toInt(), 2);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(filter.rowCount(), 0);
}

void TestTaskModel::filterPastEnd()
{
    TaskModel model;
    TaskFilterModel filter(&model);
    model.addTask(Task(Task::Error, "one", "/a.tex", 1, "error"));
    QVERIFY(!filter.mapToSource(filter.index(1, 0)).isValid());
    QVERIFY(!filter.data(filter.index(1, 0), TaskModel::FileRole).isValid());
    QCOMPARE(filter.mapToSource(filter.index(0, 0)).row(), 0);
}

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
    const int collapsed = qMax(metrics.height() + 3, 20);
    QCOMPARE(delegate.sizeHint(option, filter.index(0, 0)).height(), collapsed);

    view.selectionModel()->setCurrentIndex(filter.index(0, 0), QItemSelectionModel::NoUpdate);
    const int expanded = delegate.sizeHint(option, filter.index(0, 0)).height();
    QVERIFY2(expanded >= collapsed + 2 * metrics.height(),
             qPrintable(QString::number(expanded)));
    QCOMPARE(delegate.sizeHint(option, filter.index(1, 0)).height(), collapsed);

    QSignalSpy hints(&delegate, &QAbstractItemDelegate::sizeHintChanged);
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

    QImage image(400, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.rect = QRect(0, 0, 400, 24);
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
    for (int x = 360; x < 398; ++x)
        for (int y = 2; y < 20; ++y)
            textInLineColumn |= QColor(image.pixel(x, y)).lightness() > 128;
    QVERIFY(textInLineColumn);
}

QTEST_MAIN(TestTaskModel)
#include "tst_taskmodel.moc"
