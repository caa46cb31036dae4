/*
 * Builds a tabbed panel of command pictures from an SQLite table and inserts an activated command
 * as plain text into an editor. instance() makes the panel on first use, and the constructor reads
 * the table at that moment. A command reaches an editor only after setWidgetTextEdit(), which sets
 * both the insertion target and the parent widget. Since the editor becomes the parent, Qt deletes
 * the panel with it, and a later instance() call builds and reads a new one.
 */
#include "widgetinsertcommand.h"
#include "ui_widgetinsertcommand.h"

#include "commandpicture.h"
#include "widgettextedit.h"

#include <QDebug>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVariant>

namespace {

const int CommandsPerRow = 10;

} // namespace

WidgetInsertCommand *WidgetInsertCommand::Instance = nullptr;

WidgetInsertCommand *WidgetInsertCommand::instance()
{
    if (!Instance)
        Instance = new WidgetInsertCommand;
    return Instance;
}

WidgetInsertCommand::WidgetInsertCommand(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WidgetInsertCommand)
{
    ui->setupUi(this);
    hide();
    fillFromDatabase();
}

WidgetInsertCommand::~WidgetInsertCommand()
{
    // The panel dies with the editor that holds it; the next use makes a new one.
    if (Instance == this)
        Instance = nullptr;
    delete ui;
}

void WidgetInsertCommand::setWidgetTextEdit(WidgetTextEdit *widgetTextEdit)
{
    _widgetTextEdit = widgetTextEdit;
    // Moving to another parent hides a widget, so the panel has to be shown again afterwards.
    setParent(widgetTextEdit);
}

WidgetTextEdit *WidgetInsertCommand::widgetTextEdit() const
{
    return _widgetTextEdit;
}

void WidgetInsertCommand::onCellActivated(QTableWidgetItem *item)
{
    if (!item)
        return;
    // The cell displays only the picture; the text to insert travels in the item's status tip
    // role.
    const QString command = item->data(Qt::StatusTipRole).toString();
    if (!_widgetTextEdit)
        return;
    _widgetTextEdit->insertPlainText(command);
    _widgetTextEdit->setFocus();
}

void WidgetInsertCommand::keyPressEvent(QKeyEvent *event)
{
    // A table passes on the Return or Enter that activated a cell; the editor, the panel's
    // parent, must not receive it as a new line.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WidgetInsertCommand::fillFromDatabase()
{
    const QString connection = QLatin1String(QSqlDatabase::defaultConnection);
    {
        // db and query live in this inner block because removeDatabase() needs all objects that
        // use the connection to be gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setHostName(QStringLiteral("localhost"));
        db.setDatabaseName(QSettings().value(QStringLiteral("commandDatabaseFilename")).toString());
        // A failed open leaves the form's own tabs in place and groups() empty.
        if (!db.open()) {
            qDebug().noquote() << QStringLiteral("Database ") + db.databaseName() +
                                      QStringLiteral(" not found : ") + db.lastError().text();
        } else {
            QSqlQuery query(QStringLiteral("SELECT command, command_group FROM commands"), db);
            // Pages already in the form would shift the tab indexes, which must match those of
            // _groups. removeTab() does not delete the page, hence the explicit delete.
            while (ui->tabWidget->count() > 0) {
                QWidget *page = ui->tabWidget->widget(0);
                ui->tabWidget->removeTab(0);
                delete page;
            }
            // Each group places its commands by its own count, so rows of different groups may
            // come in any order without one group's cells landing over another's.
            QList<int> placed;
            while (query.next()) {
                const QString command = query.value(0).toString().trimmed();
                const QString group = query.value(1).toString().trimmed();
                // A new group appends a tab, a name and a zero count together, so one index
                // addresses all three.
                if (!_groups.contains(group)) {
                    auto *table = new QTableWidget(0, CommandsPerRow);
                    table->horizontalHeader()->setDefaultSectionSize(43);
                    table->horizontalHeader()->setStretchLastSection(true);
                    table->horizontalHeader()->hide();
                    table->verticalHeader()->hide();
                    ui->tabWidget->addTab(table, group);
                    connect(table, &QTableWidget::itemActivated, this,
                            &WidgetInsertCommand::onCellActivated);
                    _groups << group;
                    placed << 0;
                }
                const int index = _groups.indexOf(group);
                auto *table = static_cast<QTableWidget *>(ui->tabWidget->widget(index));
                // With ten commands per row, a group's 13th command finds 12 placed and goes to
                // column 2 of the row that the 11th, at column 0, has opened.
                const int column = placed.at(index) % CommandsPerRow;
                if (column == 0)
                    table->insertRow(table->rowCount());
                auto *item = new QTableWidgetItem;
                // Without Qt::ItemIsEditable, a double click activates the cell instead of opening
                // a text field in it.
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                item->setData(Qt::DecorationRole, QIcon(commandPicturePath(command)));
                item->setData(Qt::StatusTipRole, command);
                item->setData(Qt::ToolTipRole, command);
                table->setItem(table->rowCount() - 1, column, item);
                ++placed[index];
            }
        }
        db.close();
    }
    // The connection serves this one read; a later panel adds it again.
    QSqlDatabase::removeDatabase(connection);
}
