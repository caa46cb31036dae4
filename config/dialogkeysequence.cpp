/*
 * Turns a key press into a key sequence and shows it as text. The press reaches keyPressEvent,
 * then handleKeyEvent, which combines the key code with the result of translateModifiers, stores
 * it and updates the line edit; the Clear button and the context menu both end in
 * slotClearShortcut. The stored sequence and the displayed text change together.
 * keySequenceChanged reports captures and clearing by the user, while setKeySequence changes the
 * value without a signal.
 */
#include "dialogkeysequence.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

DialogKeySequence::DialogKeySequence(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogKeySequence"));
    resize(335, 85);

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(9, 9, 9, 9);

    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    gridLayout->addWidget(lineEdit, 0, 0);

    // Built without a parent: addLayout below hands it to the grid, which then owns it.
    hboxLayout = new QHBoxLayout;
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(6);
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    pushButtonClear = new QPushButton(this);
    pushButtonClear->setObjectName(QStringLiteral("pushButtonClear"));
    hboxLayout->addWidget(pushButtonClear);
    hboxLayout->addItem(new QSpacerItem(131, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonBox = new QDialogButtonBox(this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    hboxLayout->addWidget(buttonBox);
    gridLayout->addLayout(hboxLayout, 1, 0);

    retranslateUi();

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setModal(true);

    // The line edit only shows the capture: the dialog itself takes the focus and the keys.
    lineEdit->installEventFilter(this);
    lineEdit->setReadOnly(true);
    lineEdit->setFocusProxy(this);
    // A dialog accepts no focus by default; the policy of the line edit lets it take the focus by
    // click.
    setFocusPolicy(lineEdit->focusPolicy());
    setAttribute(Qt::WA_InputMethodEnabled);
    // Opens with the focus on the dialog, not on its first button: every key is captured.
    setFocus();

    connect(pushButtonClear, &QPushButton::clicked, this, &DialogKeySequence::slotClearShortcut);
}

void DialogKeySequence::retranslateUi()
{
    setWindowTitle(tr("Shortcut"));
    pushButtonClear->setText(tr("Clear"));
}

QString DialogKeySequence::text() const
{
    return lineEdit->text();
}

void DialogKeySequence::setKeySequence(const QKeySequence &sequence)
{
    if (sequence == _keySequence)
        return;
    _keySequence = sequence;
    lineEdit->setText(_keySequence.toString(QKeySequence::PortableText));
}

void DialogKeySequence::slotClearShortcut()
{
    if (_keySequence.isEmpty())
        return;
    setKeySequence(QKeySequence());
    emit keySequenceChanged(_keySequence);
}

// Shift+1 that types "!" drops Shift, because the key code already names the exclamation mark;
// Shift+A types a letter and keeps it, and so does Shift+F5, which types no text. Control, Meta
// and Alt are copied as they are; other modifiers, such as the keypad one, are left out.
int DialogKeySequence::translateModifiers(Qt::KeyboardModifiers modifiers, const QString &text)
{
    int result = 0;
    if (modifiers & Qt::ShiftModifier) {
        // Shift that typed a digit, punctuation or symbol is part of that key already.
        bool keepShift = text.isEmpty();
        if (!keepShift) {
            const QChar c = text.at(0);
            const ushort code = c.unicode();
            // With Control held the text can be a control character, which says nothing about
            // Shift, so Shift stays.
            if (!c.isPrint())
                keepShift = true;
            else if (code < 0x80)
                keepShift = (code >= 0x41 && code <= 0x5A) || (code >= 0x61 && code <= 0x7A) ||
                            (code >= 0x09 && code <= 0x0D) || code == 0x20;
            else
                keepShift = c.isLetter() || code == 0x85 || code == 0xA0 || c.isSpace();
        }
        if (keepShift)
            result |= Qt::SHIFT;
    }
    if (modifiers & Qt::ControlModifier)
        result |= Qt::CTRL;
    if (modifiers & Qt::MetaModifier)
        result |= Qt::META;
    if (modifiers & Qt::AltModifier)
        result |= Qt::ALT;
    return result;
}

void DialogKeySequence::handleKeyEvent(QKeyEvent *e)
{
    const int key = e->key();
    // A modifier pressed alone is no shortcut yet: for Ctrl+S the press of Ctrl returns here, and
    // the press of S, with Control among its modifiers, is recorded. The range covers Shift,
    // Control, Meta and Alt, whose codes are consecutive.
    if ((key >= Qt::Key_Shift && key <= Qt::Key_Alt) || key == Qt::Key_AltGr ||
        key == Qt::Key_Super_L)
        return;
    _keySequence = QKeySequence(key | translateModifiers(e->modifiers(), e->text()));
    lineEdit->setText(_keySequence.toString(QKeySequence::NativeText));
    e->accept();
    emit keySequenceChanged(_keySequence);
}

bool DialogKeySequence::event(QEvent *e)
{
    switch (e->type()) {
    // Accepting ShortcutOverride claims the key for this dialog, so Qt delivers it as a normal key
    // press instead of triggering a matching shortcut.
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::KeyRelease:
        e->accept();
        return true;
    default:
        return QDialog::event(e);
    }
}

bool DialogKeySequence::eventFilter(QObject *watched, QEvent *e)
{
    // Takes the place of the line edit's own menu; exec() blocks, so a chosen Clear has run before
    // the menu is deleted.
    if (watched == lineEdit && e->type() == QEvent::ContextMenu) {
        auto *contextEvent = static_cast<QContextMenuEvent *>(e);
        auto *menu = new QMenu(lineEdit);
        QAction *clear = menu->addAction(tr("Clear"));
        clear->setEnabled(!_keySequence.isEmpty());
        connect(clear, &QAction::triggered, this, &DialogKeySequence::slotClearShortcut);
        menu->exec(contextEvent->globalPos());
        delete menu;
        e->accept();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void DialogKeySequence::keyPressEvent(QKeyEvent *e)
{
    // No base handling: Escape and Return are captured instead of closing the dialog.
    handleKeyEvent(e);
}

void DialogKeySequence::focusInEvent(QFocusEvent *e)
{
    // With the focus proxy the line edit gets no focus events of its own, so they are passed on to
    // let it react as if focused.
    QApplication::sendEvent(lineEdit, e);
    lineEdit->selectAll();
    QDialog::focusInEvent(e);
}

void DialogKeySequence::focusOutEvent(QFocusEvent *e)
{
    QApplication::sendEvent(lineEdit, e);
    QDialog::focusOutEvent(e);
}
