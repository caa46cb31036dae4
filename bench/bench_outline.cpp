// Times what follows an edit or a cursor move in the outline, the status bar and the completion
// popup at the end of a generated document (26,000 lines, or the count given as argument): the
// outline after a typed character, the status bar's outline menu and position label after a cursor
// move, and the proposals for a command name typed key by key, without and with a 3 MB bibliography
// of 20,000 entries.
#include "documentgenerator.h"
#include "figures.h"

#include <app/filemanager.h>
#include <app/sharpdropshadoweffect.h>
#include <app/widgetfile.h>
#include <app/widgetstatusbar.h>
#include <config/configmanager.h>
#include <document/file.h>
#include <editor/completionengine.h>
#include <editor/textstruct.h>
#include <editor/widgettextedit.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMainWindow>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray bibliography(int entries)
{
    QByteArray text;
    for (int i = 0; i < entries; ++i)
        text += "@article{key" + QByteArray::number(i) + ",\n  author = {Firstname Lastname" +
                QByteArray::number(i % 97) +
                " and Other Author},\n  title = {A study of the subject number " +
                QByteArray::number(i) + " in its whole extent},\n  journal = {Journal of " +
                QByteArray::number(i % 13) + "},\n  year = {" + QByteArray::number(1950 + i % 70) +
                "},\n}\n\n";
    return text;
}

// Types the command name at the end of the document as the popup sees it, key by key.
void typeCommand(WidgetTextEdit *editor, Figures &figures)
{
    const QString command = QStringLiteral("\\sectionmark");
    for (int round = 0; round < 5; ++round) {
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
        editor->setTextCursor(cursor);
        for (const QChar c : command) {
            QElapsedTimer timer;
            timer.start();
            editor->textCursor().insertText(QString(c));
            editor->matchCommand();
            figures.add(elapsed(timer));
            QApplication::processEvents();
        }
        editor->completionEngine()->hide();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ConfigManager::Instance.init(QCoreApplication::applicationDirPath());
    FileManager::Instance.init();

    QTemporaryDir folder;
    DocumentGenerator generator;
    const int lineCount = argc > 1 ? QString(argv[1]).toInt() : DocumentGenerator::LargeLineCount;
    const QString text = generator.document(lineCount);
    const QString texPath = folder.filePath(QStringLiteral("large.tex"));
    const QString bibPath = folder.filePath(QStringLiteral("refs.bib"));
    {
        QFile tex(texPath);
        tex.open(QIODevice::WriteOnly);
        tex.write(text.toUtf8());
        QFile bib(bibPath);
        bib.open(QIODevice::WriteOnly);
        bib.write(bibliography(20000));
        std::printf("bibliography: %.1f MB\n", bib.size() / 1e6);
    }

    // The window of the program: the bar is its status bar, as high as its size hint.
    QMainWindow window;
    auto *bar = new WidgetStatusBar(&window);
    FileManager::Instance.open(texPath, nullptr);
    WidgetFile *document = FileManager::Instance.currentWidgetFile();
    WidgetTextEdit *editor = document->widgetTextEdit();
    window.setCentralWidget(document);
    window.setStatusBar(bar);
    bar->initTheme();
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    bar->updateButtons();
    std::printf("document: %d lines, %d sections\n", editor->document()->blockCount(),
                editor->textStruct()->sectionList(QStringLiteral("  ")).size());

    Figures figures;
    const int runs = 60;
    // The middle of the document, inside an itemize of a section.
    QTextBlock middle = editor->document()->findBlockByNumber(editor->document()->blockCount() / 2);
    while (!middle.text().contains(QStringLiteral("\\item")))
        middle = middle.next();
    Figures outline;
    for (int run = 0; run < runs; ++run) {
        QTextCursor cursor(middle);
        cursor.movePosition(QTextCursor::EndOfBlock);
        QElapsedTimer timer;
        timer.start();
        cursor.insertText(QStringLiteral("a"));
        figures.add(elapsed(timer));
        timer.restart();
        editor->textStruct()->sectionRoot();
        outline.add(elapsed(timer));
        QApplication::processEvents();
    }
    figures.print("typed character: text change with its slots");
    outline.print("  then the outline brought up to date");

    Figures marking;
    Figures painting;
    for (int run = 0; run < runs; ++run) {
        QTextCursor cursor(middle);
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(run % 2 ? QTextCursor::Left : QTextCursor::Right);
        editor->setTextCursor(cursor);
        QElapsedTimer timer;
        timer.start();
        bar->cursorPositionChanged(cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
        figures.add(elapsed(timer));
        timer.restart();
        QMetaObject::invokeMethod(bar, "checkStructAction");
        marking.add(elapsed(timer));
        timer.restart();
        bar->repaint();
        painting.add(elapsed(timer));
        QApplication::processEvents();
    }
    figures.print("cursor move: status bar position and outline menu");
    marking.print("  then marking the current section in the menu");
    painting.print("  then repainting the status bar");

    // The position label alone, with the theme's drop shadow and without any.
    for (const bool shadow : {true, false}) {
        if (!shadow)
            bar->positionLabel()->setGraphicsEffect(nullptr);
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            bar->setPosition(1000 + run, 1 + run % 7);
            bar->positionLabel()->repaint();
            figures.add(elapsed(timer));
        }
        figures.print(shadow ? "position label: new text and repaint, drop shadow"
                             : "position label: new text and repaint, no effect");
    }
    bar->initTheme();
    QApplication::processEvents();

    // A cursor move along a line as the window lives it: the new position, then the relayout and
    // the repaint that it posts. Beside it, the same texts on a stock rich-text label with the
    // same style and shadow in a bare status bar.
    QStatusBar stockBar;
    stockBar.setStyleSheet(bar->styleSheet());
    auto *stockLabel = new QLabel(bar->positionLabel()->text());
    stockLabel->setStyleSheet(bar->positionLabel()->styleSheet());
    const auto *shadow =
        static_cast<QGraphicsDropShadowEffect *>(bar->positionLabel()->graphicsEffect());
    auto *stockShadow = new SharpDropShadowEffect;
    stockShadow->setBlurRadius(shadow->blurRadius());
    stockShadow->setColor(shadow->color());
    stockShadow->setOffset(shadow->offset());
    stockLabel->setGraphicsEffect(stockShadow);
    stockBar.addPermanentWidget(stockLabel, 0);
    stockBar.addPermanentWidget(new QLabel, 1);
    stockBar.resize(1200, 30);
    stockBar.show();
    QApplication::processEvents();
    for (QLabel *label : {bar->positionLabel(), stockLabel}) {
        for (int run = 0; run < runs; ++run) {
            const QString position =
                QStringLiteral("<span>") +
                WidgetStatusBar::tr("Ligne %1, Colonne %2").arg(1300).arg(run % 30 + 1) +
                QStringLiteral("</span>");
            QElapsedTimer timer;
            timer.start();
            if (label == stockLabel)
                label->setText(position);
            else
                bar->setPosition(1300, run % 30 + 1);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::sendPostedEvents();
            figures.add(elapsed(timer));
            QApplication::processEvents();
        }
        figures.print(label == stockLabel
                          ? "  the same on a stock label in a bare status bar"
                          : "cursor move along a line: position, relayout, repaint");
    }
    stockBar.hide();

    typeCommand(editor, figures);
    figures.print("command name typed with the popup, no bibliography");

    // The same with the bibliography that the document names.
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n\\bibliography{refs}\n"));
    document->file()->save(false);
    document->file()->findAssociatedFiles();
    QApplication::processEvents();
    std::printf("bibliography files: %d\n", int(document->file()->bibtexFiles().size()));
    typeCommand(editor, figures);
    figures.print("command name typed with the popup, bibliography");
    return 0;
}
