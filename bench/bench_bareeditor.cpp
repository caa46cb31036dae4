// The floor of the editing benchmark: a bare QPlainTextEdit window that shows one file, with the
// font and line wrapping of the real program's default theme and settings, and a text area of
// about the size of the program's editor in its first window.
//
// Usage: bench_bareeditor FILE
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <cstdio>

int main(int argc, char **argv)
{
    // As the real program asks (app/main.cpp): no OpenGL-capable surface for widget windows.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: bench_bareeditor FILE\n");
        return 1;
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }

    QPlainTextEdit editor;
    editor.setWindowTitle(QFileInfo(file).fileName());
    editor.setFont(QFont(QStringLiteral("Consolas"), 13));
    editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor.setPlainText(QString::fromUtf8(file.readAll()));
    editor.resize(420, 560);
    editor.show();
    return application.exec();
}
