// Preloaded into the real program by tst_startup: drives its main window the way a user would
// (typing, choosing tabs, answering the save prompts, closing) and reports what it saw as JSON.
// VELLUMORA_DRIVER_MODE selects the scenario, VELLUMORA_DRIVER_REPORT names the report file.
#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <app/widgettab.h>
#include <document/file.h>
#include <editor/widgettextedit.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

namespace {
QString reportPath()
{
    return qEnvironmentVariable("VELLUMORA_DRIVER_REPORT");
}

void writeReport(const QJsonObject &report)
{
    QFile file(reportPath() + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(report).toJson());
    file.close();
    QFile::remove(reportPath());
    file.rename(reportPath());
}

MainWindow *findWindow()
{
    const QList<QWidget *> widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *window = qobject_cast<MainWindow *>(widget)) {
            if (window->isVisible())
                return window;
        }
    }
    return nullptr;
}

// Calls `then` once the window shows `tabs` tabs (any number when -1).
void whenReady(int tabs, std::function<void(MainWindow *)> then)
{
    QTimer::singleShot(50, qApp, [tabs, then] {
        MainWindow *window = findWindow();
        if (!window || (tabs >= 0 && window->widgetTab()->count() != tabs)) {
            whenReady(tabs, then);
            return;
        }
        // Let the tab bar's deferred report of the current tab arrive first.
        QTimer::singleShot(100, window, [window, then] { then(window); });
    });
}

QJsonArray tabsOf(MainWindow *window)
{
    QJsonArray tabs;
    for (int i = 0; i < window->widgetTab()->count(); ++i) {
        WidgetFile *document = window->widgetTab()->widgetFile(i);
        WidgetPdfDocument *pdf = document->widgetPdfViewer()->widgetPdfDocument();
        tabs.append(QJsonObject{
            {"file", document->file()->getFilename()},
            {"name", window->widgetTab()->tabText(i)},
            {"cursor", document->widgetTextEdit()->textCursor().position()},
            {"offsetX", pdf->getOffset().x()},
            {"offsetY", pdf->getOffset().y()},
            {"zoom", pdf->getZoom()},
            {"modified", document->file()->isModified()},
        });
    }
    return tabs;
}

QJsonObject stateOf(MainWindow *window)
{
    return QJsonObject{{"tabs", tabsOf(window)},
                       {"current", window->widgetTab()->currentIndex()},
                       {"title", window->windowTitle()},
                       {"visible", window->isVisible()}};
}

// Answers every save prompt with `answers` in turn (the last one repeats) and records it.
void answerPrompts(QList<QMessageBox::StandardButton> answers, QJsonArray *seen)
{
    QTimer::singleShot(20, qApp, [answers, seen]() mutable {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            seen->append(QJsonObject{{"text", box->text()},
                                     {"yes", box->button(QMessageBox::Yes)->text()},
                                     {"no", box->button(QMessageBox::No)->text()},
                                     {"cancel", box->button(QMessageBox::Cancel)->text()}});
            const QMessageBox::StandardButton answer =
                answers.count() > 1 ? answers.takeFirst() : answers.first();
            box->button(answer)->click();
        }
        answerPrompts(answers, seen);
    });
}

// Types into each named document at a position of its own, sets its PDF view, adds an unnamed
// document with text, selects the second tab and closes with "Ne pas sauvegarder".
void edit(MainWindow *window)
{
    QJsonArray expected;
    for (int i = 0; i < window->widgetTab()->count(); ++i) {
        WidgetFile *document = window->widgetTab()->widgetFile(i);
        WidgetTextEdit *editor = document->widgetTextEdit();
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(5 + 7 * i);
        editor->setTextCursor(cursor);
        QTest::keyClicks(editor, QStringLiteral("xy"));
        WidgetPdfDocument *pdf = document->widgetPdfViewer()->widgetPdfDocument();
        pdf->setOffset(QPoint(3 * i, 100 * (i + 1)));
        pdf->setZoom(1.0 + 0.25 * i);
    }
    WidgetFile *unnamed = window->newFile();
    QTest::keyClicks(unnamed->widgetTextEdit(), QStringLiteral("unnamed text"));
    window->widgetTab()->setCurrentIndex(1);
    QTimer::singleShot(100, window, [window] {
        auto *seen = new QJsonArray;
        QJsonObject before = stateOf(window);
        answerPrompts({QMessageBox::No}, seen);
        window->close();
        before.insert("prompts", *seen);
        before.insert("visibleAfterClose", window->isVisible());
        writeReport(before);
    });
}

// Modifies the second document and cancels its prompt while the window closes.
void cancel(MainWindow *window)
{
    window->widgetTab()->widgetFile(1)->widgetTextEdit()->insertPlainText(QStringLiteral("x"));
    auto *seen = new QJsonArray;
    answerPrompts({QMessageBox::Cancel}, seen);
    window->close();
    QJsonObject report = stateOf(window);
    report.insert("prompts", *seen);
    writeReport(report);
    // Leave without closing the window again, so nothing writes the session afterwards.
    QCoreApplication::exit(0);
}

// Reports the window's state until the test asks the program to quit.
void watch(MainWindow *window)
{
    writeReport(stateOf(window));
    if (QFile::exists(reportPath() + QStringLiteral(".quit"))) {
        window->close();
        return;
    }
    QTimer::singleShot(100, window, [window] { watch(window); });
}

void startDriver()
{
    const QString mode = qEnvironmentVariable("VELLUMORA_DRIVER_MODE");
    if (mode == QLatin1String("edit")) {
        whenReady(qEnvironmentVariableIntValue("VELLUMORA_DRIVER_TABS"), edit);
    } else if (mode == QLatin1String("cancel")) {
        whenReady(qEnvironmentVariableIntValue("VELLUMORA_DRIVER_TABS"), cancel);
    } else if (mode == QLatin1String("inspect")) {
        whenReady(-1, [](MainWindow *window) {
            writeReport(stateOf(window));
            window->close();
        });
    } else if (mode == QLatin1String("watch")) {
        whenReady(-1, watch);
    }
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
