/*
 * Joins a read-only text widget and a checkable action to the builder of one document.
 */
#pragma once

#include "ipane.h"

#include <QObject>
#include <QPointer>

class Builder;
class QAction;
class QPlainTextEdit;
class WidgetFile;

// The build console pane: the raw output of the document's builder.
class WidgetConsole : public QObject, public IPane
{
    Q_OBJECT
public:
    explicit WidgetConsole(WidgetFile *widgetFile);
    ~WidgetConsole() override;

    QString title() override { return QStringLiteral("Console"); }
    QWidget *widget() override;
    QObject *object() override { return this; }
    QAction *action() override { return _action; }

public slots:
    void setOutput(QString newText);
    void openMyPane();
    void closeMyPane();

private slots:
    // Runs at construction and again whenever the document is opened.
    void updateBuilder();

private:
    // Cleared by Qt when the builder is destroyed; a new one can then be connected.
    QPointer<Builder> _builder;
    QPlainTextEdit *_output;
    WidgetFile *_widgetFile;
    QAction *_action;
};
