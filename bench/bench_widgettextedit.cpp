// Times the editor's work for one typed character and for one cursor move in the middle of a
// generated 26,000-line document: the key handling with every slot that runs for it (highlighter,
// outline, line map, cursor handler with its layers and matching), then the repaint of the view
// and the gutter.
#include "documentgenerator.h"
#include "figures.h"

#include <config/configmanager.h>
#include <editor/syntaxhighlighter.h>
#include <editor/textdocument.h>
#include <editor/textdocumentlayout.h>
#include <editor/textstruct.h>
#include <editor/widgetlinenumber.h>
#include <editor/widgettextedit.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTextBlock>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *document = new TextDocument(&window);
    auto *documentLayout = new TextDocumentLayout(document);
    document->setDocumentLayout(documentLayout);
    auto *editor = new WidgetTextEdit(nullptr);
    editor->setDocument(document);
    auto *highlighter = new SyntaxHighlighter(nullptr, document);
    editor->setSyntaxHighlighter(highlighter);
    auto *gutter = new WidgetLineNumber(&window);
    gutter->setWidgetTextEdit(editor);
    editor->setWidgetLineNumber(gutter);
    QObject::connect(editor, SIGNAL(updateRequest(QRect, int)), editor,
                     SLOT(updateLineNumber(QRect, int)));
    QObject::connect(documentLayout, &QAbstractTextDocumentLayout::documentSizeChanged, editor,
                     &WidgetTextEdit::adjustScrollbar);
    layout->addWidget(gutter);
    layout->addWidget(editor);
    window.resize(1000, 800);
    window.show();
    QApplication::processEvents();

    // The placeholders give the paint handler its argument boxes to draw.
    DocumentGenerator generator;
    generator.placeholders = true;
    const QString text = generator.document(DocumentGenerator::LargeLineCount);
    QElapsedTimer timer;
    timer.start();
    editor->setText(text);
    document->resetRevisions();
    QApplication::processEvents();
    std::printf("document: %d lines; loading with highlighting: %.0f ms\n", document->blockCount(),
                elapsed(timer));

    // The middle of the document, inside an itemize of a section.
    QTextBlock middle = document->findBlockByNumber(13000);
    while (!middle.text().contains("\\item"))
        middle = middle.next();
    QTextCursor cursor(middle);
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor->setTextCursor(cursor);
    editor->centerCursor();
    QApplication::processEvents();

    Figures typing;
    Figures typingPaint;
    Figures moving;
    Figures movingPaint;
    const int runs = 60;
    for (int run = 0; run < runs; ++run) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        timer.restart();
        QApplication::sendEvent(editor, &press);
        typing.add(elapsed(timer));
        timer.restart();
        editor->viewport()->repaint();
        gutter->repaint();
        typingPaint.add(elapsed(timer));

        QKeyEvent left(QEvent::KeyPress, run % 2 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        timer.restart();
        QApplication::sendEvent(editor, &left);
        moving.add(elapsed(timer));
        timer.restart();
        editor->viewport()->repaint();
        gutter->repaint();
        movingPaint.add(elapsed(timer));
        QApplication::processEvents();
    }
    Figures outline;
    Figures matching;
    for (int run = 0; run < runs; ++run) {
        // What a text change costs the outline: marked out of date, then rebuilt when read.
        timer.restart();
        editor->updateIndentation();
        editor->textStruct()->sectionRoot();
        outline.add(elapsed(timer));
        timer.restart();
        editor->matchAll();
        matching.add(elapsed(timer));
    }
    typing.print("typed character (key and all slots)");
    typingPaint.print("  then repainting editor and gutter");
    moving.print("cursor move (key and all slots)");
    movingPaint.print("  then repainting editor and gutter");
    outline.print("of which: outline update after a change");
    matching.print("of which: matchAll without a change");
    return 0;
}
