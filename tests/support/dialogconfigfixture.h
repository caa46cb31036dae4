#pragma once

#include <app/mainwindow.h>
#include <config/dialogconfig.h>

#include <QApplication>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>

class QComboBox;
class QTableWidget;

// Runs the function on the next modal dialog of that type once its loop runs.
template <typename Dialog> void whenModal(std::function<void(Dialog *)> action)
{
    QTimer::singleShot(0, [action]() {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            whenModal<Dialog>(action);
            return;
        }
        action(dialog);
    });
}

// Every key of the settings with its value.
QMap<QString, QVariant> settingsSnapshot();
QStringList columnTexts(const QTableWidget *table, int column);
QStringList comboTexts(const QComboBox *combo);

// The settings dialog tests derive from this (its slots run for them): for each test a new main
// window, which owns the dialog, on the default compile commands and theme.
class DialogConfigFixture : public QObject
{
    Q_OBJECT
protected slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    template <typename T> T *child(const char *name) const
    {
        return _dialog->findChild<T *>(QLatin1String(name));
    }
    int shortcutRow(const QString &text) const;
    void setCommands(const QStringList &names, const QStringList &commands,
                     const QString &defaultName);

    std::unique_ptr<MainWindow> _window;
    DialogConfig *_dialog = nullptr;
};
