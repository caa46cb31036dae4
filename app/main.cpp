#include <config/configmanager.h>

#include <QApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ConfigManager::Instance.init(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    return 0;
}
