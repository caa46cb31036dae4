#include "dialogaddlatexcommand.h"
#include "ui_dialogaddlatexcommand.h"

#include "configmanager.h"

DialogAddLatexCommand::DialogAddLatexCommand(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogAddLatexCommand)
{
    ui->setupUi(this);

    ui->comboBox->addItem(tr("Personalisé"), QString());
    const QStringList &names = ConfigManager::DefaultLatexCommandNames;
    const QStringList &commands = ConfigManager::DefaultLatexCommands;
    for (int i = 0; i < names.count(); ++i)
        ui->comboBox->addItem(names.at(i), commands.value(i));
    ui->comboBox->setCurrentIndex(0);

    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogAddLatexCommand::onCurrentItemChanged);
}

DialogAddLatexCommand::~DialogAddLatexCommand()
{
    delete ui;
}

QString DialogAddLatexCommand::name() const
{
    return ui->lineEdit_name->text();
}

QString DialogAddLatexCommand::command() const
{
    return ui->lineEdit->text();
}

void DialogAddLatexCommand::onCurrentItemChanged(int index)
{
    // Filling the fields from a preset must not count as the user's own edit.
    watchFields(false);
    if (index <= 0)
        return;
    ui->lineEdit_name->setText(ui->comboBox->itemText(index));
    ui->lineEdit->setText(ui->comboBox->itemData(index).toString());
    watchFields(true);
}

void DialogAddLatexCommand::selectCustomItem()
{
    ui->comboBox->setCurrentIndex(0);
}

void DialogAddLatexCommand::watchFields(bool watch)
{
    if (watch) {
        connect(ui->lineEdit, &QLineEdit::textChanged, this,
                &DialogAddLatexCommand::selectCustomItem, Qt::UniqueConnection);
        connect(ui->lineEdit_name, &QLineEdit::textChanged, this,
                &DialogAddLatexCommand::selectCustomItem, Qt::UniqueConnection);
    } else {
        disconnect(ui->lineEdit, &QLineEdit::textChanged, this,
                   &DialogAddLatexCommand::selectCustomItem);
        disconnect(ui->lineEdit_name, &QLineEdit::textChanged, this,
                   &DialogAddLatexCommand::selectCustomItem);
    }
}
