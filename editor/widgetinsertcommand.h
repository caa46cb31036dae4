#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QKeyEvent;
class QTableWidgetItem;
class WidgetTextEdit;

namespace Ui {
class WidgetInsertCommand;
}

// The panel of command pictures, one tab per command group, read once from the commands
// database. One panel serves the whole process; it moves into the editor that shows it.
class WidgetInsertCommand : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetInsertCommand(QWidget *parent = nullptr);
    ~WidgetInsertCommand() override;

    // The one panel, made on first use; null again once the editor holding it is destroyed.
    static WidgetInsertCommand *Instance;
    static WidgetInsertCommand *instance();

    void setWidgetTextEdit(WidgetTextEdit *widgetTextEdit);
    WidgetTextEdit *widgetTextEdit() const;
    const QStringList &groups() const { return _groups; }

public slots:
    void onCellActivated(QTableWidgetItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillFromDatabase();

    Ui::WidgetInsertCommand *ui;
    QPointer<WidgetTextEdit> _widgetTextEdit;
    QStringList _groups;
};
