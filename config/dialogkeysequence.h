#pragma once

#include <QDialog>
#include <QKeySequence>

class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// Captures one key combination for a shortcut. While the dialog has the focus, no shortcut of
// the application fires and every key press (Escape and Return included) is captured.
class DialogKeySequence : public QDialog
{
    Q_OBJECT
public:
    explicit DialogKeySequence(QWidget *parent = nullptr);

    QKeySequence keySequence() const { return _keySequence; }
    // What the line edit shows: the result that the caller reads after acceptance.
    QString text() const;

    // The modifier bits to add to a key code: Shift only when it did not just pick the
    // character that the key typed.
    static int translateModifiers(Qt::KeyboardModifiers modifiers, const QString &text);

signals:
    void keySequenceChanged(const QKeySequence &sequence);

public slots:
    void setKeySequence(const QKeySequence &sequence);

private slots:
    void slotClearShortcut();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void handleKeyEvent(QKeyEvent *e);
    void retranslateUi();

    QGridLayout *gridLayout;
    QLineEdit *lineEdit;
    QHBoxLayout *hboxLayout;
    QPushButton *pushButtonClear;
    QDialogButtonBox *buttonBox;
    QKeySequence _keySequence;
};
