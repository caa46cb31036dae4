/*
 * Runs a find and replace bar on top of a plain text editor, with the editor's own selection as
 * the shared state between searching and replacing. A successful search selects its match in the
 * editor, and a replacement rewrites what is selected there and leaves the caret behind it, where
 * the next search starts. Replacing everything repeats these two steps from the start of the
 * document without wrapping round. With a WidgetTextEdit, a search also unfolds the text around
 * the match and highlights the current line in the gutter.
 */
#include "widgetfindreplace.h"
#include "ui_widgetfindreplace.h"

#include "widgetlinenumber.h"
#include "widgettextedit.h"

#include <config/configmanager.h>

#include <QPlainTextEdit>
#include <QRegExp>
#include <QTextDocument>

WidgetFindReplace::WidgetFindReplace(QPlainTextEdit *editor)
    : QWidget(editor)
    , ui(new Ui::WidgetFindReplace)
    , _editor(editor)
{
    ui->setupUi(this);
    // The line becomes a one-pixel rule along the bar's top edge.
    ui->verticalLayout->removeWidget(ui->line);
    ui->line->setParent(this);
    ui->line->setGeometry(0, 0, width(), 1);

    // The lambda drops the checked flag that clicked carries; connected directly, it would arrive
    // as the start position.
    connect(ui->pushButtonFind, &QPushButton::clicked, this, [this] { find(); });
    connect(ui->pushButtonFindPrev, &QPushButton::clicked, this, [this] { findBackward(); });
    connect(ui->pushButtonReplace, &QPushButton::clicked, this, &WidgetFindReplace::replace);
    connect(ui->pushButtonReplaceAndFind, &QPushButton::clicked, this,
            &WidgetFindReplace::replaceAndFind);
    connect(ui->pushButtonReplaceAll, &QPushButton::clicked, this, &WidgetFindReplace::replaceAll);
    connect(ui->lineEditFind, &QLineEdit::returnPressed, this, [this] { find(); });
}

WidgetFindReplace::~WidgetFindReplace()
{
    // Frees only the struct of pointers: the widgets are children of this bar and go with it.
    delete ui;
}

QPushButton *WidgetFindReplace::closeButton() const
{
    return ui->pushButtonClose;
}

void WidgetFindReplace::open()
{
    ui->lineEditFind->setFocus(Qt::OtherFocusReason);
    const QTextCursor cursor = _editor->textCursor();
    if (cursor.hasSelection()) {
        ui->lineEditFind->setText(cursor.selectedText());
        ui->lineEditFind->selectAll();
    } else {
        ui->lineEditFind->clear();
    }
}

// Selects the next match and returns whether there was one; on failure the editor's cursor stays
// as it was. A start of -1 means from the current selection.
bool WidgetFindReplace::find(int from, bool canStartOver, bool backward)
{
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    const bool caseSensitive = ui->checkBoxCasse->isChecked();
    if (caseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    bool fromCaret = false;
    if (from == -1) {
        const QTextCursor cursor = _editor->textCursor();
        // Searching from the far edge of the selection keeps the match just found from being found
        // again: with 4 to 7 selected, forward starts at 7 and backward at 4.
        from = backward ? cursor.selectionStart() : cursor.selectionEnd();
        fromCaret = !cursor.hasSelection();
    }

    const QString text = ui->lineEditFind->text();
    QTextDocument *document = _editor->document();
    const bool regex = ui->checkBoxRegex->isChecked();
    const QRegExp pattern(text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive,
                          QRegExp::RegExp);
    QTextCursor found =
        regex ? document->find(pattern, from, flags) : document->find(text, from, flags);
    // The caret already stands on this empty match: the next one starts a character further.
    if (regex && fromCaret && !backward && !found.isNull() && !found.hasSelection() &&
        found.position() == from)
        found = document->find(pattern, from + 1, flags);
    if (!found.isNull()) {
        auto *textEdit = qobject_cast<WidgetTextEdit *>(_editor.data());
        // A match in folded text is shown.
        if (textEdit)
            textEdit->unfoldAround(found.blockNumber());
        _editor->setTextCursor(found);
        _editor->ensureCursorVisible();
        // Set after the cursor move, whose handler clears it.
        if (textEdit) {
            if (WidgetLineNumber *gutter = textEdit->widgetLineNumber()) {
                gutter->setHighlightCurrentLine(true);
                gutter->update();
            }
        }
        return true;
    }
    if (!canStartOver)
        return false;
    // Wraps round at most once, since the second call may not start over. Its start is explicit,
    // so the caret is not consulted again.
    return find(backward ? document->toPlainText().length() : 0, false, backward);
}

bool WidgetFindReplace::findBackward(int from, bool canStartOver)
{
    return find(from, canStartOver, true);
}

// Substitutes inside the selected text only, at every occurrence: with "a b a" selected, replacing
// a by x gives "x b x". A selection without a match is put back unchanged.
void WidgetFindReplace::replace()
{
    const QString findText = ui->lineEditFind->text();
    if (findText.isEmpty())
        return;
    const Qt::CaseSensitivity caseSensitivity =
        ui->checkBoxCasse->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QTextCursor cursor = _editor->textCursor();
    QString text = cursor.selectedText();
    if (ui->checkBoxRegex->isChecked()) {
        const QRegExp pattern(findText, caseSensitivity, QRegExp::RegExp);
        if (!pattern.isValid())
            return;
        text.replace(pattern, ui->lineEditReplace->text());
    } else {
        text.replace(findText, ui->lineEditReplace->text(), caseSensitivity);
    }
    // Without a selection there is text only if the pattern matches the empty string, and it is
    // inserted at the caret. With a selection, empty text must go on, as it deletes the match.
    if (text.isEmpty() && !cursor.hasSelection())
        return;
    cursor.insertText(text);
    _editor->setTextCursor(cursor);
}

void WidgetFindReplace::replaceAndFind()
{
    replace();
    find(-1, true, false);
}

void WidgetFindReplace::replaceAll()
{
    QTextDocument *document = _editor->document();
    // All the replacements are one undo step.
    QTextCursor block(document);
    block.beginEditBlock();
    bool found = find(0, false, false);
    while (found) {
        const bool emptyMatch = !_editor->textCursor().hasSelection();
        replace();
        // Resuming behind the inserted text keeps replacements from being searched: turning a into
        // aa in "a a" gives "aa a", and the search goes on from 2.
        int from = _editor->textCursor().selectionEnd();
        // An empty match would be found again at the same place: step over one character.
        if (emptyMatch) {
            // characterCount() includes the final paragraph separator, so one less is the last
            // caret position. Leaving by break still reaches endEditBlock(), which must balance
            // the begin.
            if (from >= document->characterCount() - 1)
                break;
            ++from;
        }
        found = find(from, false, false);
    }
    block.endEditBlock();
}

void WidgetFindReplace::initTheme()
{
    const ConfigManager &config = ConfigManager::Instance;
    const QString border =
        QStringLiteral("border: 1px solid ") +
        ConfigManager::colorToString(
            config.getTextCharFormat(QStringLiteral("line-number")).foreground().color()) +
        QLatin1Char(';');
    // The sheet cascades to the child widgets; those given their own below add to it or override
    // it.
    setStyleSheet(
        QStringLiteral("background: ") +
        ConfigManager::colorToString(
            config.getTextCharFormat(QStringLiteral("line-number")).background().color()) +
        QStringLiteral("; color:") +
        ConfigManager::colorToString(
            config.getTextCharFormat(QStringLiteral("normal")).foreground().color()) +
        QStringLiteral("; ") + border);
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->lineEditFind), static_cast<QWidget *>(ui->pushButtonFindPrev),
          static_cast<QWidget *>(ui->lineEditReplace)})
        widget->setStyleSheet(border);
    ui->groupBox->setStyleSheet(QStringLiteral("border: 0px;"));
    for (QPushButton *button : {ui->pushButtonFind, ui->pushButtonClose, ui->pushButtonReplace,
                                ui->pushButtonReplaceAll, ui->pushButtonReplaceAndFind})
        button->setStyleSheet(border);
}

void WidgetFindReplace::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    else
        QWidget::changeEvent(event);
}
