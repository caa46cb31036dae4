/*
 * Shows the builder's output in a read-only text field and ties its pane to the build. A start
 * clears the text and opens the pane, a success closes it, and after an error it stays open.
 * updateBuilder() makes these connections once the document has a builder.
 */
#include "widgetconsole.h"

#include "widgetfile.h"

#include <document/builder.h>
#include <document/file.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QScrollBar>

WidgetConsole::WidgetConsole(WidgetFile *widgetFile)
    : _output(new QPlainTextEdit)
    , _widgetFile(widgetFile)
    , _action(new QAction(QStringLiteral("Console"), nullptr))
{
    _output->setReadOnly(true);
    _action->setCheckable(true);
    // Covers a file that is already there; the opened signal covers one that comes later.
    updateBuilder();
    connect(widgetFile, &WidgetFile::opened, this, &WidgetConsole::updateBuilder);
}

WidgetConsole::~WidgetConsole()
{
    delete _action;
}

QWidget *WidgetConsole::widget()
{
    return _output;
}

void WidgetConsole::updateBuilder()
{
    Builder *builder = _widgetFile->file() ? _widgetFile->file()->getBuilder() : nullptr;
    // The second test keeps a repeated opened signal from connecting the same builder twice.
    if (!builder || builder == _builder)
        return;
    // Wired once to its own document's builder, whichever document is current.
    _builder = builder;
    connect(builder, &Builder::started, _output, &QPlainTextEdit::clear);
    connect(builder, &Builder::started, this, &WidgetConsole::openMyPane);
    connect(builder, &Builder::success, this, &WidgetConsole::closeMyPane);
    connect(builder, &Builder::outputUpdated, this, &WidgetConsole::setOutput);
}

void WidgetConsole::setOutput(QString newText)
{
    // setPlainText() resets the scroll position, so it is read first; a view at the end follows
    // new output, others stay where they were.
    QScrollBar *bar = _output->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    const int value = bar->value();
    _output->setPlainText(newText);
    if (atEnd)
        bar->setValue(bar->maximum());
    else
        bar->setValue(value);
}

void WidgetConsole::openMyPane()
{
    _widgetFile->openPane(this);
}

void WidgetConsole::closeMyPane()
{
    _widgetFile->closePane(this);
}
