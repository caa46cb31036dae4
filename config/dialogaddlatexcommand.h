#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class DialogAddLatexCommand;
}

// Asks for the name and the command line of a new compile command; the built-in commands are
// offered as presets that fill both fields.
class DialogAddLatexCommand : public QDialog
{
    Q_OBJECT
public:
    explicit DialogAddLatexCommand(QWidget *parent = nullptr);
    ~DialogAddLatexCommand() override;

    QString name() const;
    QString command() const;

private slots:
    void onCurrentItemChanged(int index);
    void selectCustomItem();

private:
    void watchFields(bool watch);

    Ui::DialogAddLatexCommand *ui;
};
