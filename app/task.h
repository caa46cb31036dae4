#pragma once

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTextLayout>

// One entry of an issues pane: an error, warning or notice with the file and line it points at.
class Task
{
public:
    using Id = QString;
    enum TaskType
    {
        Unknown = 0,
        Error = 1,
        Warning = 2
    };

    Task() = default;
    Task(int type, const QString &description, const QString &file, int line, const Id &category,
         const QString &iconFile = QString());

    bool isNull() const { return taskId == 0; }

    unsigned int taskId = 0;
    int type = Unknown;
    QString description;
    QString file;
    int line = -1;
    int movedLine = -1;
    Id category;
    QIcon icon;
    QList<QTextLayout::FormatRange> formats;

private:
    static unsigned int s_nextId;
};

Q_DECLARE_METATYPE(Task)
