/*
 * Builds tasks, giving each constructed one the next id from a shared counter.
 */
#include "task.h"

// Starts at 1 because isNull() takes id 0 as no task.
unsigned int Task::s_nextId = 1;

namespace {
const int taskMetaTypeId = qRegisterMetaType<Task>("Task");
}

Task::Task(int type, const QString &description, const QString &file, int line, const Id &category,
           const QString &iconFile)
    : taskId(s_nextId++)
    , type(type)
    , description(description)
    , file(file)
    , line(line)
    , movedLine(line)
    , category(category)
    , icon(iconFile.isEmpty() ? QIcon() : QIcon(iconFile))
{
}
