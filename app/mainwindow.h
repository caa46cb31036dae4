#pragma once

#include <QMainWindow>
#include <QPoint>

class QMimeData;
class WidgetEmpty;
class WidgetFile;
class WidgetTab;

// The single main window: the tab bar above the current document (or the empty-state widget).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    bool handleMimeData(const QMimeData *data);
    QAction *actionByRole(const QString &role) const;
    void detachCentralWidget();
    WidgetTab *widgetTab() const { return _widgetTab; }

    static bool isLatexFile(const QString &filename);
    static bool isImageFile(const QString &filename);

public slots:
    WidgetFile *newFile();
    void open(QString filename, int cursorPosition = 0, QPoint pdfPosition = QPoint(),
              double pdfZoom = 1.0);
    void onCurrentFileChanged(WidgetFile *widgetFile);

private:
    WidgetTab *_widgetTab;
    WidgetEmpty *_widgetEmpty;
};
