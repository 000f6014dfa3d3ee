#pragma once
// The installation's base folder. The system's Windows paths ("C:\kv\...",
// "\kv\client.mdb", "c:\meteor\eacq.dat") become the same names under it.

#include <QString>

class Paths {
public:
    // The base folder: $QUILLMAR_HOME, or ~/quillmar.
    static Paths fromEnvironment();
    // From now on the files and folders this process makes (databases and
    // their journals, logs, reports, keys, copies) are readable and writable
    // by their owner only. Called once by each program at its start.
    static void keepNewFilesPrivate();
    explicit Paths(QString base) : base_(std::move(base)) {}

    const QString& base() const { return base_; }
    // "C:\kv\log_01012026.txt" -> <base>/kv/log_01012026.txt. The drive is
    // dropped and the folder names keep their case.
    QString map(QStringView windowsPath) const;
    // A name relative to the base folder: file("kv/client.db").
    QString file(QStringView relative) const;
    // Whether a path made by map() or file() lies under the base folder, also
    // through links when it exists: a typed "..\" can lead out of it.
    bool holds(const QString& path) const;

    QString controlDatabase() const { return file(u"kv/client.db"); }
    QString printerDatabase() const { return file(u"kv/stampanti.db"); }

private:
    QString base_;
};
