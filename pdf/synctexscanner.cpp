/*
 * Wraps the SyncTeX parser library for lookups from source to page and back. The library keeps a
 * query's results inside the scanner and hands them out one by one, so a method runs its query and
 * reads the results before another query may start. A display query needs the file name exactly as
 * the compiler recorded it, which recordedInputName() finds for a source path.
 */
#include "synctexscanner.h"

#include <platform/synctexname.h>

#include <QFileInfo>

#include <synctex_parser.h>

SyncTexScanner::SyncTexScanner(synctex_scanner_t *scanner, const QString &folder)
    : _scanner(scanner)
    , _folder(folder)
{
}

SyncTexScanner::~SyncTexScanner()
{
    // The handle made in open() belongs to this object, which is why copying is disabled.
    synctex_scanner_free(_scanner);
}

std::unique_ptr<SyncTexScanner> SyncTexScanner::open(const QString &outputWithoutSuffix)
{
    // The library drops the last extension of the name it is given, which would cut a stem
    // with dots ("a.b"); an output suffix keeps the stem whole.
    const QString output = outputWithoutSuffix + QStringLiteral(".pdf");
    // The final 1 makes the library parse the data at once, so a null result covers both missing
    // and unreadable data.
    synctex_scanner_p scanner =
        synctex_scanner_new_with_output_file(output.toUtf8().constData(), nullptr, 1);
    if (!scanner)
        scanner = synctex_scanner_new_with_output_file(output.toLatin1().constData(), nullptr, 1);
    if (!scanner)
        return nullptr;
    const QString folder = QFileInfo(outputWithoutSuffix).absolutePath();
    // The constructor is private, so std::make_unique cannot be used here.
    return std::unique_ptr<SyncTexScanner>(new SyncTexScanner(scanner, folder));
}

QString SyncTexScanner::inputPath(int tag) const
{
    const char *name = synctex_scanner_get_name(_scanner, tag);
    if (!name)
        return QString();
    return Platform::syncTexInputPath(QString::fromUtf8(name), _folder);
}

QByteArray SyncTexScanner::recordedInputName(const QString &sourceName) const
{
    // Inputs form a sibling list. Their names are compared as converted paths, but the raw
    // recorded bytes are returned, because the library looks them up in that form.
    for (synctex_node_p input = synctex_scanner_input(_scanner); input;
         input = synctex_node_sibling(input)) {
        const int tag = synctex_node_tag(input);
        if (inputPath(tag) == sourceName)
            return QByteArray(synctex_scanner_get_name(_scanner, tag));
    }
    return QByteArray();
}

QVector<SyncTexScanner::Box> SyncTexScanner::displayQuery(const QByteArray &recordedName,
                                                          int line) const
{
    QVector<Box> boxes;
    // No page hint: results come in the library's own order.
    if (synctex_display_query(_scanner, recordedName.constData(), line, 0, -1) <= 0)
        return boxes;
    while (synctex_node_p node = synctex_scanner_next_result(_scanner)) {
        // The vertical position is the baseline: at 200 with height 8 and depth 2, the rectangle
        // starts at 192 and is 10 high.
        const float height = synctex_node_box_visible_height(node);
        boxes.append(
            {synctex_node_page(node),
             QRectF(synctex_node_box_visible_h(node), synctex_node_box_visible_v(node) - height,
                    synctex_node_box_visible_width(node),
                    height + synctex_node_box_visible_depth(node))});
    }
    return boxes;
}

bool SyncTexScanner::editQuery(int page, float x, float y, QString *file, int *line) const
{
    // Only the first result is used; on false, *file and *line are left as they were.
    if (synctex_edit_query(_scanner, page, x, y) <= 0)
        return false;
    synctex_node_p node = synctex_scanner_next_result(_scanner);
    if (!node)
        return false;
    *file = inputPath(synctex_node_tag(node));
    *line = synctex_node_line(node);
    return true;
}
