#include "ziparchive.h"

#include <zip.h>

#include <limits>

namespace {
const int NameLimit = 254;
// The DOS attribute bit of a folder, set in the low byte of the external attributes.
const zip_uint32_t DosDirectory = 0x10;
// The file type bits of a Unix mode, stored in the high half of the external attributes.
const zip_uint32_t UnixTypeMask = 0170000;
const zip_uint32_t UnixRegular = 0100000;
const zip_uint32_t UnixDirectory = 0040000;
} // namespace

ZipArchive::~ZipArchive()
{
    close();
}

bool ZipArchive::open(const QByteArray &data)
{
    close();
    _data = data;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(_data.constData(), zip_uint64_t(_data.size()), 0, &error);
    if (source)
        _archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    // On success the archive owns the source; on failure it is still ours.
    if (source && !_archive)
        zip_source_free(source);
    zip_error_fini(&error);
    if (!_archive)
        _data.clear();
    return _archive != nullptr;
}

void ZipArchive::close()
{
    if (_archive)
        zip_discard(_archive);
    _archive = nullptr;
    _data.clear();
}

int ZipArchive::count() const
{
    if (!_archive)
        return 0;
    const zip_int64_t entries = zip_get_num_entries(_archive, 0);
    if (entries < 0)
        return 0;
    return int(qMin<zip_int64_t>(entries, std::numeric_limits<int>::max()));
}

QByteArray ZipArchive::rawName(int index) const
{
    if (!_archive)
        return QByteArray();
    const char *name = zip_get_name(_archive, zip_uint64_t(index), ZIP_FL_ENC_RAW);
    return name ? QByteArray(name) : QByteArray();
}

QString ZipArchive::name(int index) const
{
    return QString::fromUtf8(rawName(index).left(NameLimit));
}

bool ZipArchive::externalAttributes(int index, quint8 *system, quint32 *attributes) const
{
    *system = 0;
    *attributes = 0;
    return _archive && zip_file_get_external_attributes(_archive, zip_uint64_t(index), 0, system,
                                                        attributes) == 0;
}

bool ZipArchive::isDirectory(int index) const
{
    if (rawName(index).endsWith('/'))
        return true;
    quint8 system;
    quint32 attributes;
    return externalAttributes(index, &system, &attributes) && system == ZIP_OPSYS_DOS &&
           (attributes & DosDirectory);
}

bool ZipArchive::isFileOrFolder(int index) const
{
    quint8 system;
    quint32 attributes;
    if (!externalAttributes(index, &system, &attributes) || system != ZIP_OPSYS_UNIX)
        return true;
    // An archiver that stores no type leaves the bits empty: a plain file.
    const quint32 type = (attributes >> 16) & UnixTypeMask;
    return type == 0 || type == UnixRegular || type == UnixDirectory;
}

int ZipArchive::unixPermissions(int index) const
{
    quint8 system;
    quint32 attributes;
    if (!externalAttributes(index, &system, &attributes) || system != ZIP_OPSYS_UNIX)
        return -1;
    const int mode = int((attributes >> 16) & 0777);
    return mode != 0 ? mode : -1;
}

bool ZipArchive::extract(int index, QByteArray *content) const
{
    content->clear();
    if (!_archive)
        return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(_archive, zip_uint64_t(index), 0, &stat) < 0 ||
        !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > zip_uint64_t(std::numeric_limits<int>::max() - 1))
        return false;
    zip_file_t *file = zip_fopen_index(_archive, zip_uint64_t(index), 0);
    if (!file)
        return false;
    QByteArray bytes(int(stat.size), Qt::Uninitialized);
    zip_int64_t total = 0;
    bool readable = true;
    while (total < bytes.size()) {
        const zip_int64_t read =
            zip_fread(file, bytes.data() + total, zip_uint64_t(bytes.size() - total));
        if (read <= 0) {
            readable = false;
            break;
        }
        total += read;
    }
    // A read past the stated size is the last chance for the checksum to be checked.
    char extra;
    if (readable && zip_fread(file, &extra, 1) != 0)
        readable = false;
    if (zip_fclose(file) != 0)
        readable = false;
    if (!readable)
        return false;
    *content = bytes;
    return true;
}
