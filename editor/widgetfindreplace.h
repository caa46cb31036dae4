#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class WidgetFindReplace;
}

// The find and replace bar of one document, searching its main editor.
class WidgetFindReplace : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetFindReplace(QPlainTextEdit *editor);
    ~WidgetFindReplace() override;

    // Prepares a new search: the find field takes the focus and the editor's selection.
    void open();
    QPushButton *closeButton() const;
    void initTheme();

public slots:
    bool find(int from = -1, bool canStartOver = true, bool backward = false);
    bool findBackward(int from = -1, bool canStartOver = true);
    void replace();
    void replaceAndFind();
    void replaceAll();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::WidgetFindReplace *ui;
    QPointer<QPlainTextEdit> _editor;
};
