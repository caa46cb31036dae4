#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStatusBar>

class OutputPaneToggleButton;
class PositionLabel;
class QAction;
class QLabel;
class QTimer;
class TextStruct;
class WidgetStatusBarButton;

namespace Ui {
class WidgetStatusBar;
}

// The main window's status bar: split button, pane buttons, cursor position, messages, current
// section and dictionary menus, encoding, PDF synchronisation and separate-viewer buttons.
class WidgetStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit WidgetStatusBar(QWidget *parent = nullptr);
    ~WidgetStatusBar() override;

    void initTheme();
    void updateStruct();

    // Read access for the window and the tests.
    QLabel *positionLabel() const;
    QLabel *messageLabel() const { return _messageLabel; }
    QLabel *encodingLabel() const { return _encodingLabel; }
    WidgetStatusBarButton *structureButton() const { return _structureButton; }
    WidgetStatusBarButton *dictionaryButton() const { return _dictionaryButton; }
    WidgetStatusBarButton *splitEditorButton() const { return _splitEditorButton; }
    WidgetStatusBarButton *linkSyncButton() const { return _linkSyncButton; }
    WidgetStatusBarButton *pdfViewerButton() const { return _pdfViewerButton; }
    QList<OutputPaneToggleButton *> paneButtons() const { return _paneButtons; }

public slots:
    void cursorPositionChanged(int row, int column);
    void setPosition(int row, int column);
    void setEncoding(QString encoding);
    void updateButtons();
    void setLinkSyncAction(QAction *action);
    void setPdfViewerWidgetAction(QAction *action);
    void setSplitEditorAction(QAction *action);
    void showTemporaryMessage(QString message);

private slots:
    void checkStructAction();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WidgetStatusBarButton *iconButton(const QStringList &images, bool invert);
    void removePaneButtons();
    QString normalForeground() const;

    Ui::WidgetStatusBar *ui;
    PositionLabel *_positionLabel;
    QLabel *_encodingLabel;
    WidgetStatusBarButton *_linkSyncButton;
    WidgetStatusBarButton *_pdfViewerButton;
    WidgetStatusBarButton *_dictionaryButton;
    WidgetStatusBarButton *_structureButton;
    WidgetStatusBarButton *_splitEditorButton;
    QList<OutputPaneToggleButton *> _paneButtons;
    QLabel *_messageLabel;
    QTimer *_checkTimer;
    // The outline and the revision of its sections that the menu shows, with each entry's
    // title as shown, trimmed.
    QPointer<TextStruct> _shownOutline;
    quint64 _shownRevision = 0;
    // Entries added to or removed from the structure button, and their count when the shown
    // titles were last made: equal while the button holds exactly the entries made for them.
    quint64 _structureMenuChanges = 0;
    quint64 _shownMenuChanges = 0;
    QList<QPair<QAction *, QString>> _shownTitles;
    // The indexes of the entries of each shown title, and the entries marked since the last
    // cursor move (the only checkable ones).
    QHash<QString, QList<int>> _shownIndexes;
    QList<QPointer<QAction>> _markedActions;
};
