#pragma once

#include <QByteArray>
#include <QString>

typedef struct zip zip_t;

// A zip archive read from memory, entries in the order of its central directory.
class ZipArchive
{
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Reads the archive held in data; false when it is not a readable zip archive.
    bool open(const QByteArray &data);
    void close();

    int count() const;
    // The entry's stored name bytes, cut to 254 bytes, read as UTF-8.
    QString name(int index) const;
    bool isDirectory(int index) const;
    // False for an entry that a Unix archiver stored as a symbolic link, a device, a pipe or a
    // socket: anything but a regular file or a folder.
    bool isFileOrFolder(int index) const;
    // The permission bits (0777 at most) stored by a Unix archiver; -1 when there are none.
    int unixPermissions(int index) const;
    // The whole uncompressed entry; false when it cannot be read or its checksum is wrong.
    bool extract(int index, QByteArray *content) const;

private:
    QByteArray rawName(int index) const;
    bool externalAttributes(int index, quint8 *system, quint32 *attributes) const;

    QByteArray _data;
    zip_t *_archive = nullptr;
};
