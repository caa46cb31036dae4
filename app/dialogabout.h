#pragma once

#include <QDialog>

namespace Ui {
class DialogAbout;
}

// The program's name and version, the libraries it is built with and the credits. The main
// window keeps one and shows it again each time.
class DialogAbout : public QDialog
{
    Q_OBJECT
public:
    explicit DialogAbout(QWidget *parent = nullptr);
    ~DialogAbout() override;

    // The HTML text that the dialog shows.
    static QString aboutText();

private:
    Ui::DialogAbout *ui;
};
