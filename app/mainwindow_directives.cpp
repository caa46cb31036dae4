// The commands that insert %!TEX directives and that save or reload the current document with
// another encoding.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "filemanager.h"
#include "widgetfile.h"
#include "widgetstatusbar.h"

#include <config/configmanager.h>
#include <document/file.h>
#include <editor/widgettextedit.h>

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QSettings>

// Puts the line in front of the whole text, which is replaced rather than edited in place; a
// directive that is already there stays below the new one. widgetFile must not be null, which the
// callers check.
void MainWindow::insertTexDirective(WidgetFile *widgetFile, const QString &line)
{
    WidgetTextEdit *editor = widgetFile->widgetTextEdit();
    editor->setText(line + QLatin1Char('\n') + editor->toPlainText());
    // Setting the text marks it unmodified, but it is not what the file holds: the next save
    // must write it.
    editor->document()->setModified(true);
}

void MainWindow::insertTexDirEncoding()
{
    if (WidgetFile *current = FileManager::Instance.currentWidgetFile())
        insertTexDirective(current,
                           QStringLiteral("%!TEX encoding = ") + current->file()->getCodec());
}

void MainWindow::insertTexDirSpellCheck()
{
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    if (!current)
        return;
    // A document without a dictionary gets the fixed entry for that case, instead of the empty
    // name that dictionary() returned.
    QString dictionary = current->dictionary();
    if (dictionary.isEmpty())
        dictionary = ConfigManager::NoDictionaryEntry;
    insertTexDirective(current, QStringLiteral("%!TEX spellcheck = ") + dictionary);
}

// The master is written relative to the folder of the current file: for
// /work/thesis/chapters/one.tex with the master /work/thesis/main.tex the line ends in
// "../main.tex". An unnamed document has no folder, so the working directory is used. Without a
// master, the directive is inserted with nothing after the equals sign.
void MainWindow::insertTexDirRoot()
{
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    if (!current)
        return;
    QString root;
    if (WidgetFile *master = current->masterWidgetFile()) {
        const QString filename = current->file()->getFilename();
        const QDir folder = filename.isEmpty() ? QDir::current() : QFileInfo(filename).dir();
        root = folder.relativeFilePath(master->file()->getFilename());
    }
    insertTexDirective(current, QStringLiteral("%!TEX root = ") + root);
}

void MainWindow::insertTexDirProgram()
{
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    if (!current)
        return;
    const QStringList names =
        QSettings().value(QStringLiteral("builder/latexCommandNames")).toStringList();
    bool ok = false;
    const QString program = QInputDialog::getItem(this, tr("Compilateur pour ce fichier"),
                                                  tr("Compilateur:"), names, 0, false, &ok);
    if (!ok)
        return;
    insertTexDirective(current, QStringLiteral("%!TEX program = ") + program);
    // The directive's value and the compile action are updated here as well, so both follow the
    // choice at once, without reopening the file or changing tabs.
    current->file()->setTexDirective(QStringLiteral("program"), program);
    ui->actionDefaultCommandLatex->setText(program);
    ui->actionDefaultCommandLatex->setData(program);
}

// The encoding is set before save(), so that this very save already uses it; the status bar is
// refreshed afterwards to match.
void MainWindow::saveWithEncoding(const QString &codec)
{
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    if (!current)
        return;
    FileManager::Instance.setEncoding(codec);
    current->save();
    _statusBar->updateButtons();
}

void MainWindow::setUtf8()
{
    saveWithEncoding(QStringLiteral("UTF-8"));
}

void MainWindow::setOtherEncoding()
{
    // Checked before the dialog, so that the user is not asked for a name that nothing could use.
    // A cancelled or empty answer changes nothing.
    if (!FileManager::Instance.currentWidgetFile())
        return;
    bool ok = false;
    const QString codec =
        QInputDialog::getText(this, tr("Nom de l'encodage"), tr("Nom de l'encodage: "),
                              QLineEdit::Normal, QString(), &ok);
    if (ok && !codec.isEmpty())
        saveWithEncoding(codec);
}

void MainWindow::reopenWithEncoding()
{
    auto *action = qobject_cast<QAction *>(sender());
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    if (!action || !current)
        return;
    // Reloading replaces the text, so unsaved changes are offered for saving first; a cancel or a
    // failed save ends here.
    if (!widgetFileCanBeClosed(current))
        return;
    // The call above also returns true when the user chose not to save, and the document is then
    // still modified. In that case the reload is skipped and the changes stay in the editor.
    if (!current->file()->isModified()) {
        FileManager::Instance.reopenWithEncoding(actionKey(action));
    }
    _statusBar->updateButtons();
}
