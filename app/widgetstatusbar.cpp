#include "widgetstatusbar.h"
#include "ui_widgetstatusbar.h"

#include "filemanager.h"
#include "ipane.h"
#include "outputpanetogglebutton.h"
#include "positionlabel.h"
#include "sharpdropshadoweffect.h"
#include "widgetfile.h"
#include "widgetstatusbarbutton.h"

#include <config/configmanager.h>
#include <document/file.h>
#include <editor/textstruct.h>
#include <editor/widgettextedit.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QRegExp>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>

namespace {
// A section title as the user reads it: a placeholder in it shows its name, not its markup
// (which the outline may hold cut at its first brace).
QString displayedTitle(const QString &title)
{
    static const QRegExp placeholder(QStringLiteral("\\\\verb#\\{\\{([^}]*)(\\}\\}#)?"));
    return QString(title).replace(placeholder, QStringLiteral("\\1"));
}

QColor normalBackground()
{
    return ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).background().color();
}

QString positionText(int row, int column)
{
    return QStringLiteral("<span>") +
           WidgetStatusBar::tr("Ligne %1, Colonne %2").arg(row).arg(column) +
           QStringLiteral("</span>");
}
} // namespace

namespace {
// The message label: a message as long as a file path is elided to the width the bar gives the
// label (the whole text in its tooltip), so it never widens the bar nor the window.
class MessageLabel : public QLabel
{
public:
    explicit MessageLabel(QWidget *parent)
        : QLabel(parent)
    {
        setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    }

    void setMessage(const QString &message)
    {
        _message = message;
        setToolTip(message);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

    void showEvent(QShowEvent *event) override
    {
        QLabel::showEvent(event);
        elide();
    }

private:
    // A label not laid out yet has no width of its own: it holds the whole text until shown.
    void elide()
    {
        ensurePolished();
        setText(isVisible()
                    ? fontMetrics().elidedText(_message, Qt::ElideRight, contentsRect().width())
                    : _message);
    }

    QString _message;
};
} // namespace

WidgetStatusBar::WidgetStatusBar(QWidget *parent)
    : QStatusBar(parent)
    , ui(new Ui::WidgetStatusBar)
{
    ui->setupUi(this);
    setContextMenuPolicy(Qt::PreventContextMenu);

    // The split images are light and the others dark: each set is inverted where it would not
    // stand out against the "normal" background.
    const bool lightBackground = normalBackground().value() > 119;
    _splitEditorButton = iconButton({QStringLiteral(":/data/img/splitbutton_closetop.png"),
                                     QStringLiteral(":/data/img/splitbutton_closetop.png"),
                                     QStringLiteral(":/data/img/splitbutton_horizontal.png"),
                                     QStringLiteral(":/data/img/splitbutton_horizontal.png")},
                                    lightBackground);
    addPermanentWidget(_splitEditorButton, 0);

    _positionLabel = new PositionLabel(positionText(1, 1), this);
    _positionLabel->setStyleSheet(QStringLiteral("font-size:11px; margin-right:5px; color:") +
                                  normalForeground());
    addPermanentWidget(_positionLabel, 0);

    auto *messageLabel = new MessageLabel(this);
    _messageLabel = messageLabel;
    // Messages may carry file names: shown as plain text.
    _messageLabel->setTextFormat(Qt::PlainText);
    _messageLabel->setStyleSheet(QStringLiteral("font-size:11px; color:") + normalForeground());
    connect(this, &QStatusBar::messageChanged, messageLabel, &MessageLabel::setMessage);
    addPermanentWidget(_messageLabel, 1);

    _structureButton = new WidgetStatusBarButton(this);
    _structureButton->label()->setText(QStringLiteral("Document"));
    _structureButton->updateWidth();
    _structureButton->setLeftClickOpensMenu(true);
    _structureButton->setEnabled(false);
    _structureButton->installEventFilter(this);
    addPermanentWidget(_structureButton, 0);

    _dictionaryButton = new WidgetStatusBarButton(this);
    const QString name = QSettings().value(QStringLiteral("defaultDictionary")).toString();
    const QStringList dictionaries = ConfigManager::Instance.dictionaryList();
    _dictionaryButton->label()->setTextFormat(Qt::PlainText);
    _dictionaryButton->label()->setText(
        dictionaries.contains(name) ? name : ConfigManager::NoDictionaryEntry);
    _dictionaryButton->updateWidth();
    for (const QString &dictionary : dictionaries) {
        auto *action = new QAction(dictionary, _dictionaryButton);
        if (dictionary == _dictionaryButton->label()->text()) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        connect(action, &QAction::triggered, &FileManager::Instance,
                &FileManager::setDictionaryFromAction);
        _dictionaryButton->addAction(action);
    }
    _dictionaryButton->setLeftClickOpensMenu(true);
    _dictionaryButton->setEnabled(false);
    addPermanentWidget(_dictionaryButton, 0);

    _encodingLabel = new QLabel(this);
    _encodingLabel->setTextFormat(Qt::PlainText);
    _encodingLabel->setStyleSheet(QStringLiteral("font-size:11px; color:") + normalForeground());
    addPermanentWidget(_encodingLabel, 0);

    _linkSyncButton = iconButton(
        {QStringLiteral(":/data/img/linkSync.png"), QStringLiteral(":/data/img/linkSync.png"),
         QStringLiteral(":/data/img/unlinkSync.png"), QStringLiteral(":/data/img/unlinkSync.png")},
        !lightBackground);
    addPermanentWidget(_linkSyncButton, 0);

    _pdfViewerButton = iconButton({QStringLiteral(":/data/img/separatedPdf.png"),
                                   QStringLiteral(":/data/img/separatedPdfHover.png"),
                                   QStringLiteral(":/data/img/incorporatedPdf.png"),
                                   QStringLiteral(":/data/img/incorporatedPdfHover.png")},
                                  !lightBackground);
    addPermanentWidget(_pdfViewerButton, 0);

    setContentsMargins(0, 0, 0, 0);

    // The current section is marked 1 ms after a cursor move; moves in the meantime wait for
    // the same mark.
    _checkTimer = new QTimer(this);
    _checkTimer->setSingleShot(true);
    _checkTimer->setInterval(1);
    connect(_checkTimer, SIGNAL(timeout()), this, SLOT(checkStructAction()));
}

WidgetStatusBar::~WidgetStatusBar()
{
    delete ui;
}

QLabel *WidgetStatusBar::positionLabel() const
{
    return _positionLabel;
}

QString WidgetStatusBar::normalForeground() const
{
    return ConfigManager::colorToString(
        ConfigManager::Instance.getTextCharFormat(QStringLiteral("normal")).foreground().color());
}

// Images in the order checked, checked hover, unchecked, unchecked hover.
WidgetStatusBarButton *WidgetStatusBar::iconButton(const QStringList &images, bool invert)
{
    auto *button = new WidgetStatusBarButton(this);
    QList<QPixmap *> pixmaps;
    for (const QString &path : images) {
        QImage image(path);
        if (invert)
            image.invertPixels(QImage::InvertRgb);
        pixmaps.append(new QPixmap(QPixmap::fromImage(image)));
    }
    button->setCheckable(true);
    button->setPixmaps(pixmaps.at(0), pixmaps.at(1), pixmaps.at(2), pixmaps.at(3));
    return button;
}

void WidgetStatusBar::initTheme()
{
    setStyleSheet(QStringLiteral("QStatusBar::item { margin-left:4px; border: none;} "
                                 "QStatusBar {padding:0px; height:100px; background: ") +
                  ConfigManager::colorToString(
                      ConfigManager::Instance.getTextCharFormat(QStringLiteral("line-number"))
                          .background()
                          .color()) +
                  QStringLiteral("}"));
    const QString labelStyle =
        QStringLiteral("font-size:12px; margin-right:5px; color:") + normalForeground();
    _structureButton->label()->setStyleSheet(labelStyle);
    _dictionaryButton->label()->setStyleSheet(labelStyle);
    _positionLabel->setStyleSheet(labelStyle);
    // The 11 px labels keep their size; their colour follows the theme like the others', or a
    // switch of theme leaves them in the old theme's text colour on the new background.
    const QString smallStyle = QStringLiteral("font-size:11px; color:") + normalForeground();
    _messageLabel->setStyleSheet(smallStyle);
    _encodingLabel->setStyleSheet(smallStyle);

    const QColor background = normalBackground();
    const bool dark = background.value() <= 99;
    for (QWidget *widget :
         {static_cast<QWidget *>(_positionLabel), static_cast<QWidget *>(_dictionaryButton)}) {
        auto *shadow = new SharpDropShadowEffect(this);
        shadow->setBlurRadius(0);
        shadow->setColor(background.darker(dark ? 400 : 130));
        shadow->setOffset(dark ? QPointF(-1, -1) : QPointF(1, 1));
        if (widget == _positionLabel) {
            const QPointer<PositionLabel> label = _positionLabel;
            shadow->setSourceDrawer([label](QPainter &painter) {
                if (!label || !label->drawsItself())
                    return false;
                label->drawContents(painter);
                return true;
            });
        }
        widget->setGraphicsEffect(shadow);
    }
    updateButtons();
}

void WidgetStatusBar::cursorPositionChanged(int row, int column)
{
    setPosition(row, column);
    updateStruct();
}

void WidgetStatusBar::setPosition(int row, int column)
{
    const QString text = positionText(row, column);
    if (text == _positionLabel->text())
        return;
    // A text of the same size leaves every widget where it is: the relayout that the label asks
    // for is run at once, without the bar's own answer to it (measuring every widget for its
    // height and repainting them all). A relayout asked for before is run first, as the bar
    // would have run it.
    if (isVisible() && layout() && _positionLabel->keepsSizeHints(text)) {
        QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
        QLayout *settled = layout() && layout()->geometry().isValid() ? layout() : nullptr;
        _positionLabel->setText(text);
        if (settled) {
            settled->activate();
            QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        }
        return;
    }
    _positionLabel->setText(text);
}

void WidgetStatusBar::setEncoding(QString encoding)
{
    _encodingLabel->setText(encoding);
}

void WidgetStatusBar::removePaneButtons()
{
    for (OutputPaneToggleButton *button : qAsConst(_paneButtons)) {
        removeWidget(button);
        delete button;
    }
    _paneButtons.clear();
}

void WidgetStatusBar::updateButtons()
{
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    removePaneButtons();
    if (!current) {
        _dictionaryButton->label()->setText(QString());
        _dictionaryButton->updateWidth();
        _dictionaryButton->setEnabled(false);
        return;
    }
    int position = 1;
    const QList<IPane *> panes = current->panes();
    for (IPane *pane : panes) {
        auto *button = new OutputPaneToggleButton(pane->title());
        button->setChecked(current->isPaneOpen(pane));
        QAction *action = pane->action();
        disconnect(action, nullptr, nullptr, nullptr);
        insertPermanentWidget(position++, button, 0);
        _paneButtons.append(button);
        const QPointer<WidgetFile> document(current);
        connect(button, &QAbstractButton::clicked, button, [document, pane] {
            if (document)
                document->togglePane(pane);
        });
        connect(action, &QAction::toggled, button,
                [button, action] { button->setChecked(action->isChecked()); });
        connect(action, &QAction::triggered, button,
                [button](bool checked) { button->setChecked(checked); });
    }
    // The position shown is the new current document's, not the one left.
    const QTextCursor cursor = current->widgetTextEdit()->textCursor();
    setPosition(cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
    updateStruct();
    _structureButton->setEnabled(true);
    _dictionaryButton->setEnabled(true);
    _dictionaryButton->label()->setText(current->dictionary());
    _dictionaryButton->updateWidth();
    _encodingLabel->setText(current->file()->getCodec());
}

void WidgetStatusBar::updateStruct()
{
    WidgetFile *current = FileManager::Instance.currentWidgetFile();
    TextStruct *outline = current ? current->widgetTextEdit()->textStruct() : nullptr;
    const QList<QAction *> previous = _structureButton->actions();
    // Every cursor move comes here: while the outline's sections are the same, its entries stay,
    // only unmarked again as new ones would be.
    const quint64 revision = outline ? outline->sectionRevision() : 0;
    const bool same = outline && outline == _shownOutline && revision == _shownRevision &&
                      _structureMenuChanges == _shownMenuChanges;
    if (same) {
        // Only the marked entries are checkable: unmarking them unmarks the whole menu.
        for (QAction *action : qAsConst(_markedActions))
            if (action)
                action->setCheckable(false);
    } else {
        _structureButton->clearActions();
        for (QAction *action : previous)
            action->deleteLater();
        _shownTitles.clear();
        _shownIndexes.clear();
        _shownOutline = outline;
        _shownRevision = revision;
    }
    _markedActions.clear();
    _shownMenuChanges = _structureMenuChanges;
    if (!current)
        return;
    // The first node of the outline stands for the text before the first section: it has no
    // entry, and inside it the button reads "Document" as without any section.
    const TextStructNode *section = outline->currentSectionNode();
    const TextStructNode &root = outline->sectionRoot();
    const bool inSection = section && !section->name.isEmpty() &&
                           (root.children.isEmpty() || section != root.children.first());
    QStringList sections;
    if (!same) {
        sections = outline->sectionList(QStringLiteral("  "));
        if (!sections.isEmpty())
            sections.removeFirst();
    }
    const bool hasSections = same ? !_shownTitles.isEmpty() : !sections.isEmpty();
    const QString label =
        hasSections && inSection ? displayedTitle(section->name) : QStringLiteral("Document");
    // Section titles come from the document: shown as plain text, never as rich text.
    _structureButton->label()->setTextFormat(Qt::PlainText);
    if (_structureButton->label()->text() != label) {
        _structureButton->label()->setText(label);
        _structureButton->updateWidth();
    }
    for (const QString &entry : qAsConst(sections)) {
        const QString title = displayedTitle(entry);
        // A menu reads "&" as a mnemonic mark: the title is kept whole in the action's data.
        auto *action = new QAction(QString(title).replace(QLatin1Char('&'), QLatin1String("&&")),
                                   _structureButton);
        action->setData(entry);
        connect(action, &QAction::triggered, &FileManager::Instance, &FileManager::goToSection);
        _structureButton->addAction(action);
        _shownIndexes[title.trimmed()].append(_shownTitles.size());
        _shownTitles.append({action, title.trimmed()});
    }
    _shownMenuChanges = _structureMenuChanges;
    if (!_checkTimer->isActive())
        _checkTimer->start();
}

void WidgetStatusBar::checkStructAction()
{
    const QString text = _structureButton->label()->text().trimmed();
    const QList<QAction *> actions = _structureButton->actions();
    const auto mark = [this](QAction *action) {
        action->setCheckable(true);
        action->setChecked(true);
        _markedActions.append(action);
    };
    if (_structureMenuChanges == _shownMenuChanges) {
        // The entries made for the titles: only those of the label's title are looked at.
        for (int i : _shownIndexes.value(text))
            mark(actions.at(i));
        return;
    }
    for (int i = 0; i < actions.size(); ++i) {
        QAction *action = actions.at(i);
        // The titles as shown are kept with the entries made for them.
        const QString title = i < _shownTitles.size() && _shownTitles.at(i).first == action
                                  ? _shownTitles.at(i).second
                                  : displayedTitle(action->data().toString()).trimmed();
        if (title == text)
            mark(action);
    }
}

bool WidgetStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _structureButton &&
        (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved))
        ++_structureMenuChanges;
    return QStatusBar::eventFilter(watched, event);
}

void WidgetStatusBar::setLinkSyncAction(QAction *action)
{
    _linkSyncButton->setAction(action);
}

void WidgetStatusBar::setPdfViewerWidgetAction(QAction *action)
{
    _pdfViewerButton->setAction(action);
}

void WidgetStatusBar::setSplitEditorAction(QAction *action)
{
    _splitEditorButton->setAction(action);
}

void WidgetStatusBar::showTemporaryMessage(QString message)
{
    showMessage(message, 4000);
}
