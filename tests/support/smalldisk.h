#pragma once

#include <QString>
#include <QTemporaryDir>
#include <cstddef>

namespace support {

// A small file system of its own, a tmpfs mounted on a temporary folder, for the
// faults of a full or a read-only disk as the program meets them. Unmounted when it
// goes. Mounting needs the privilege to mount; without it available() is false and
// why() says so, for the test to skip.
class SmallDisk
{
public:
    explicit SmallDisk(std::size_t bytes = 256 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return mounted_; }
    const QString& why() const { return why_; }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

    // Takes every free byte with a filler file, so that the next write fails with
    // "no space left".
    void fill();
    // Mounts the disk again read-only.
    void makeReadOnly();

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString why_;
};

} // namespace support
