#include "inputtextaction.h"

#include <app/filemanager.h>
#include <app/mainwindow.h>
#include <app/widgetfile.h>
#include <document/file.h>
#include <pdf/widgetpdfdocument.h>
#include <pdf/widgetpdfviewer.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QTextCursor InputTextAction::linkAt(QTextCursor cursor, WidgetFile *widgetFile)
{
    Q_UNUSED(widgetFile)
    return argumentLink(cursor, QStringLiteral("\\input"));
}

bool InputTextAction::execute(QTextCursor cursor, WidgetFile *widgetFile,
                              Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
    const QTextCursor link = linkAt(cursor, widgetFile);
    if (link.isNull())
        return false;
    const QString folder = QFileInfo(widgetFile->file()->getFilename()).path();
    QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(link.selectedText()));
    MainWindow *mainWindow = widgetFile->mainWindow();

    if (QFileInfo(path).isFile()) {
        qDebug() << path << " exists";
        FileManager::Instance.showFile(mainWindow, path);
        return true;
    }
    qDebug() << path << "does not exists";
    if (!path.endsWith(QLatin1String(".tex"))) {
        path += QLatin1String(".tex");
        if (QFileInfo(path).isFile()) {
            FileManager::Instance.showFile(mainWindow, path);
            return true;
        }
        qDebug() << path << "does not exists";
    }

    // A document of that name made by an earlier click is shown again: two unsaved documents
    // of one path would overwrite each other's text when saved.
    if (FileManager::Instance.widgetFileOfFile(path)) {
        FileManager::Instance.showFile(mainWindow, path);
        return true;
    }

    // A new document, named but not written, included by the clicked one.
    WidgetFile *created = mainWindow->newFile();
    if (!created)
        return false;
    created->file()->setFilename(path);
    emit FileManager::Instance.filenameChanged(created, path);
    emit FileManager::Instance.filenameChanged(path);
    FileManager::Instance.associate(created, widgetFile, 2);
    // Its PDF is the master's, as when both are opened from disk.
    if (created->masterWidgetFile() == widgetFile) {
        created->file()->setRootFilename(widgetFile->file()->getFilename());
        created->widgetPdfViewer()->widgetPdfDocument()->updatePdf();
    }
    created->mainWindow()->insertTexDirRoot();
    created->file()->setModified(true);
    return true;
}
