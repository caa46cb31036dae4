/*
 * Shows the main window's actions with their shortcuts in a two-column table, lets the user
 * capture a new shortcut for a row, and writes the table back to the actions and the settings. Row
 * i of the table and entry i of _shortcutActions stand for the same action, and storeShortcuts
 * relies on that pairing. Edits stay in the cells until it runs, so the actions keep their old
 * shortcuts until then.
 */
#include "dialogconfig.h"
#include "ui_dialogconfig.h"

#include "dialogkeysequence.h"

#include <app/mainwindow.h>

#include <QAction>
#include <QSettings>

void DialogConfig::fillShortcutTable()
{
    _shortcutActions.clear();
    // clear() empties the cells and the headers but keeps the row count, so the rows are removed
    // separately.
    ui->tableWidget_keyBinding->clear();
    ui->tableWidget_keyBinding->setRowCount(0);
    if (!_mainWindow)
        return;
    addShortcutRows(_mainWindow->findChildren<QAction *>());
    addShortcutRows(_mainWindow->actions());
}

void DialogConfig::addShortcutRows(const QList<QAction *> &actions)
{
    QTableWidget *table = ui->tableWidget_keyBinding;
    for (QAction *action : actions) {
        // The object name is the settings key, so an action without one has nowhere to be stored.
        if (action->objectName().isEmpty() || action->priority() == QAction::LowPriority)
            continue;
        QString text = action->text();
        if (action->objectName() == QLatin1String("actionDefaultCommandLatex"))
            text = tr("Compilation par défault");
        QStringList shortcuts;
        const QList<QKeySequence> sequences = action->shortcuts();
        for (const QKeySequence &sequence : sequences)
            shortcuts << sequence.toString(QKeySequence::NativeText);

        const int row = table->rowCount();
        table->insertRow(row);
        auto *name = new QTableWidgetItem(text);
        name->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table->setItem(row, 0, name);
        table->setItem(row, 1, new QTableWidgetItem(shortcuts.join(QStringLiteral(", "))));
        _shortcutActions.append(action);
    }
}

void DialogConfig::configureShortCut(QTableWidgetItem *item)
{
    if (!item || !item->tableWidget() || item->column() != 1)
        return;
    QTableWidget *table = item->tableWidget();
    const int row = item->row();
    const QKeySequence sequence(item->text(), QKeySequence::NativeText);

    // exec() runs its own event loop, in which the parent can be destroyed and take the dialog
    // with it; the guarded pointer then turns null.
    QPointer<DialogKeySequence> dialog = new DialogKeySequence(this);
    dialog->setKeySequence(sequence);
    const int result = dialog->exec();
    if (!dialog)
        return;
    const QString text = dialog->text();
    delete dialog;
    // The table may have been rebuilt while the capture ran.
    QTableWidgetItem *cell = table->item(row, 1);
    if (result == QDialog::Accepted && cell)
        cell->setText(text);
}

void DialogConfig::storeShortcuts()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("shortcuts"));
    const QTableWidget *table = ui->tableWidget_keyBinding;
    const int rows = qMin(_shortcutActions.count(), table->rowCount());
    for (int i = 0; i < rows; ++i) {
        QAction *action = _shortcutActions.at(i);
        // An action deleted since the table was filled is left alone.
        if (!action)
            continue;
        const QTableWidgetItem *cell = table->item(i, 1);
        // The cell "Ctrl+B, F5" gives "Ctrl+B" and " F5"; the loop trims each text in place,
        // because the same list is stored afterwards.
        QStringList texts = (cell ? cell->text() : QString()).split(QLatin1Char(','));
        QList<QKeySequence> sequences;
        for (QString &text : texts) {
            text = text.trimmed();
            sequences << QKeySequence(text, QKeySequence::NativeText);
        }
        action->setShortcuts(sequences);
        settings.setValue(action->objectName(), texts);
    }
}
