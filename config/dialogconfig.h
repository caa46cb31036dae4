#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class MainWindow;
class QAction;
class QTableWidgetItem;

namespace Ui {
class DialogConfig;
}

// The preferences window: six pages filled from the settings at each opening and written back,
// every key, on "Valider"; the configuration object's signals then tell the rest of the program.
class DialogConfig : public QDialog
{
    Q_OBJECT
public:
    explicit DialogConfig(QWidget *parent = nullptr);
    ~DialogConfig() override;

public slots:
    // Spelling kept (with the button OpenCustoCompletionFolderPushButton): documented names.
    void openCustoCompletionFolder();
    void selectBinDirectory();
    void selectSvnDirectory();
    void save();
    void saveAndClose();
    void show();
    void changePage(int row);
    void configureShortCut(QTableWidgetItem *item);
    void addNewCommand();
    void onCurrentLatexCommandChanged();
    void deleteSelectedLatex();
    void updateComboboxDefaultLatex();

protected:
    void changeEvent(QEvent *event) override;

private:
    void fillLanguages();
    void fillDictionaries();
    void fillLatexCommands();
    void fillCompletionFiles();
    void setHeaderTexts();
    void fillShortcutTable();
    void addShortcutRows(const QList<QAction *> &actions);
    void storeShortcuts();

    Ui::DialogConfig *ui;
    // The main window may delete some of its actions (a rebuilt menu) while the dialog is open.
    QList<QPointer<QAction>> _shortcutActions;
    MainWindow *_mainWindow = nullptr;
    QString _defaultLatex;
};
