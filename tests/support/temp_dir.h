/*
 * Holds one temporary folder for the object's lifetime; write and read resolve a relative name
 * against it, so both reach the same file.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A fresh folder per test, removed afterwards.
namespace velmora::test {

class TempDir final
{
public:
    TempDir() { m_dir.setAutoRemove(true); }
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    bool write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(filePath(name));
        // Opening a QFile creates no folders, so "a/b.txt" needs "a" made first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    QByteArray read(const QString &name) const
    {
        QFile file(filePath(name));
        // A file that cannot be opened gives the same empty result as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace velmora::test
