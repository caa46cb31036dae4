// Build-time generator of the binary resources that cannot be kept as text in the repository:
//   vellumora_datagen commands <file>    the commands database of the command table
//   vellumora_datagen catalogue <file>   a translation catalogue without messages
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

namespace {

// One row of the commands table. The strings are stored exactly as written here, so "arrows\n" and
// "arrows" end up as two different values in command_group.
struct CommandRow
{
    // 1 for a command that needs math mode, 0 for one used in plain text, such as \textdownarrow.
    int mathEnvironment;
    // The doubled backslash is C++ escaping; the database receives a single one. Text is read as
    // Latin-1, so characters outside that set cannot be used in these rows.
    const char *command;
    const char *group;
};

// Table order matters: the command table fills its tabs in this order.
const CommandRow CommandRows[] = {
    {1, "\\leftarrow", "arrows\n"},
    {1, "\\rightarrow", "arrows"},
    {1, "\\cup", "operators\n"},
    {1, "\\cap", "operators"},
    {1, "\\leftrightarrow", "arrows"},
    {1, "\\rightarrow", "arrows"},
    {1, "\\mapsto", "arrows"},
    {1, "\\longleftarrow", "arrows"},
    {1, "\\longleftrightarrow", "arrows"},
    {1, "\\longrightarrow", "arrows"},
    {1, "\\longmapsto", "arrows"},
    {1, "\\downarrow", "arrows"},
    {1, "\\updownarrow", "arrows"},
    {1, "\\uparrow", "arrows"},
    {1, "\\nwarrow", "arrows"},
    {1, "\\searrow", "arrows"},
    {1, "\\nearrow", "arrows"},
    {1, "\\swarrow", "arrows"},
    {0, "\\textdownarrow", "arrows"},
    {0, "\\textuparrow", "arrows"},
    {0, "\\textleftarrow", "arrows"},
    {0, "\\textrightarrow", "arrows"},
    {1, "\\nleftarrow", "arrows"},
    {1, "\\nleftrightarrow", "arrows"},
    {1, "\\nrightarrow", "arrows"},
    {1, "\\hookleftarrow", "arrows"},
    {1, "\\hookrightarrow", "arrows"},
    {1, "\\twoheadleftarrow", "arrows"},
    {1, "\\twoheadrightarrow", "arrows"},
    {1, "\\leftarrowtail", "arrows"},
    {1, "\\rightarrowtail", "arrows"},
    {1, "\\Leftarrow", "arrows"},
    {1, "\\Leftrightarrow", "arrows"},
    {1, "\\Rightarrow", "arrows"},
    {1, "\\Longleftarrow", "arrows"},
    {1, "\\Longleftrightarrow", "arrows"},
    {1, "\\Longrightarrow", "arrows"},
    {1, "\\Updownarrow", "arrows"},
    {1, "\\Uparrow", "arrows"},
    {1, "\\Downarrow", "arrows"},
    {1, "\\nLeftarrow", "arrows"},
    {1, "\\nLeftrightarrow", "arrows"},
    {1, "\\nRightarrow", "arrows"},
    {1, "\\leftleftarrows", "arrows"},
    {1, "\\leftrightarrows", "arrows"},
    {1, "\\rightleftarrows", "arrows"},
    {1, "\\rightrightarrows", "arrows"},
    {1, "\\downdownarrows", "arrows"},
    {1, "\\upuparrows", "arrows"},
    {1, "\\circlearrowleft", "arrows"},
    {1, "\\circlearrowright", "arrows"},
    {1, "\\curvearrowleft", "arrows"},
    {1, "\\curvearrowright", "arrows"},
    {1, "\\Lsh", "arrows"},
    {1, "\\Rsh", "arrows"},
    {1, "\\looparrowleft", "arrows"},
    {1, "\\looparrowright", "arrows"},
    {1, "\\dashleftarrow", "arrows"},
    {1, "\\dashrightarrow", "arrows"},
    {1, "\\leftrightsquigarrow", "arrows"},
    {1, "\\rightsquigarrow", "arrows"},
    {1, "\\Lleftarrow", "arrows"},
    {1, "\\leftharpoondown", "arrows"},
    {1, "\\rightharpoondown", "arrows"},
    {1, "\\leftharpoonup", "arrows"},
    {1, "\\rightharpoonup", "arrows"},
    {1, "\\rightleftharpoons", "arrows"},
    {1, "\\leftrightharpoons", "arrows"},
    {1, "\\downharpoonleft", "arrows"},
    {1, "\\upharpoonleft", "arrows"},
    {1, "\\downharpoonright", "arrows"},
    {1, "\\upharpoonright", "arrows"},
};

// Prints the message and returns 1, so that callers can report an error and obtain their exit code
// in one expression.
int fail(const QString &message)
{
    std::fprintf(stderr, "vellumora_datagen: %s\n", qPrintable(message));
    return 1;
}

// Builds the database from scratch and returns the exit code of the program. The first error is
// kept in result, and the steps after it are skipped or undone by deleting the file.
int writeCommands(const QString &path)
{
    // CREATE TABLE would fail on a database left by an earlier run, because the table already
    // exists there.
    QFile::remove(path);
    int result = 0;
    {
        // Handle and query must be gone before removeDatabase() is called, hence the inner block.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("datagen"));
        db.setDatabaseName(path);
        if (!db.open())
            return fail(QStringLiteral("cannot create %1: %2").arg(path, db.lastError().text()));
        QSqlQuery query(db);
        // One transaction around all inserts; otherwise SQLite would commit, and sync to disk,
        // after each row.
        db.transaction();
        if (!query.exec(QStringLiteral("CREATE TABLE commands (math_environment NUMERIC, "
                                       "command TEXT, command_group TEXT, description TEXT)")))
            result = fail(query.lastError().text());
        // Prepared once and executed per row. The description column is NULL throughout.
        query.prepare(QStringLiteral("INSERT INTO commands (math_environment, command, "
                                     "command_group, description) VALUES (?, ?, ?, NULL)"));
        for (const CommandRow &row : CommandRows) {
            // Also covers a failed CREATE TABLE: the loop then ends before its first insert.
            if (result != 0)
                break;
            // Values are bound by position, so these three calls must follow the order of the
            // question marks: mode, command, group. After exec() the binding starts again at the
            // first one.
            query.addBindValue(row.mathEnvironment);
            query.addBindValue(QString::fromLatin1(row.command));
            query.addBindValue(QString::fromLatin1(row.group));
            if (!query.exec())
                result = fail(query.lastError().text());
        }
        db.commit();
        // Closing releases the file, which matters on Windows, where an open file cannot be
        // deleted by the cleanup below.
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("datagen"));
    // A partly filled database must not remain, or a later build step could take it for a finished
    // one.
    if (result != 0)
        QFile::remove(path);
    return result;
}

// The magic number of Qt's translation file format and nothing else: loads, translates nothing.
int writeEmptyCatalogue(const QString &path)
{
    // Unsigned because values above 0x7f, such as 0xb8, would be a narrowing error in a signed
    // char array. The bytes must stay in this order, as a reader compares them with the start of
    // the file.
    static const unsigned char magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                            0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    QFile file(path);
    // Truncating matters when the file exists already: a longer old catalogue would otherwise keep
    // its messages after the first 16 bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1").arg(path));
    // sizeof gives the full 16 bytes since magic is an array here, not a pointer. No terminator is
    // written.
    file.write(reinterpret_cast<const char *>(magic), sizeof magic);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The size is tested first, so at(1) is not reached when arguments are missing. An unknown
    // mode or a wrong number of arguments falls through to the usage message and exit code 1.
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("commands"))
        return writeCommands(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("catalogue"))
        return writeEmptyCatalogue(arguments.at(2));
    return fail(QStringLiteral("usage: vellumora_datagen commands|catalogue <file>"));
}
