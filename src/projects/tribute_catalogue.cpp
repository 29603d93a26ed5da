#include "tribute_catalogue.h"

#include "base/activity_log.h"
#include "base/app_context.h"
#include "platform/atomic_file.h"
#include "platform/vl_error.h"

#include <QFile>
#include <QList>

namespace vl {

namespace {

constexpr int kNewestKept = 10;

// The whole records of an open catalogue, read in order up to the first damaged one. A partial
// record at the end is ignored.
struct CatalogueRecords {
    QList<QByteArray> records;
    QList<TTribute_Entry> entries;
    QString error;  // why reading stopped early; empty when every record was read
};

CatalogueRecords readRecords(QFile& file)
{
    CatalogueRecords read;
    for (;;) {
        const QByteArray record = file.read(kTributeEntrySize);
        if (record.size() < kTributeEntrySize) {
            if (file.error() != QFileDevice::NoError)
                read.error = QStringLiteral("Cannot read \"%1\". %2").arg(file.fileName(), file.errorString());
            return read;
        }
        try {
            read.entries.append(decodeTributeEntry(record));
        } catch (const VlError& e) {
            read.error = QStringLiteral("Cannot read \"%1\", record %2. %3")
                             .arg(file.fileName())
                             .arg(read.records.size() + 1)
                             .arg(e.message());
            return read;
        }
        read.records.append(record);
    }
}

// Reads the catalogue at `path`; a missing file has no records. Failures are logged.
CatalogueRecords readCatalogue(AppContext& ctx, const QString& path)
{
    if (!QFile::exists(path)) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CatalogueRecords failed;
        failed.error = QStringLiteral("Cannot open \"%1\". %2").arg(path, file.errorString());
        LogIt(ctx, failed.error);
        return failed;
    }
    CatalogueRecords read = readRecords(file);
    file.close();
    if (!read.error.isEmpty()) LogIt(ctx, read.error);
    return read;
}

QStringList namesOf(const QList<TTribute_Entry>& entries)
{
    QStringList names;
    for (const TTribute_Entry& entry : entries) names.append(entry.Name);
    return names;
}

}  // namespace

QString catalogueFilePath(const AppContext& ctx) { return ctx.settings.AppDir + QStringLiteral("Tributes3.dat"); }

QStringList loadCatalogueNames(AppContext& ctx)
{
    const QString path = catalogueFilePath(ctx);
    const CatalogueRecords read = readCatalogue(ctx, path);
    if (!read.error.isEmpty() || read.records.size() <= kNewestKept) return namesOf(read.entries);

    // The newest ten records are kept byte for byte. The file is replaced in one step, so a failure
    // leaves the whole catalogue in place rather than a half-written one.
    QByteArray newest;
    for (qsizetype i = read.records.size() - kNewestKept; i < read.records.size(); ++i) newest += read.records[i];
    try {
        replaceFileAtomically(path, newest, kPrivateFileMode);
    } catch (const VlError& e) {
        LogIt(ctx, e.message());
        return namesOf(read.entries);
    }
    return namesOf(readCatalogue(ctx, path).entries);
}

std::optional<TTribute_Entry> findTributeEntry(AppContext& ctx, const QString& name)
{
    const CatalogueRecords read = readCatalogue(ctx, catalogueFilePath(ctx));
    for (qsizetype i = read.entries.size() - 1; i >= 0; --i)
        if (read.entries[i].Name == name) return read.entries[i];
    return std::nullopt;
}

bool appendTributeEntry(AppContext& ctx, const TTribute_Entry& entry)
{
    const QString path = catalogueFilePath(ctx);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        LogIt(ctx, QStringLiteral("Cannot open \"%1\". %2").arg(path, file.errorString()));
        return false;
    }
    const CatalogueRecords read = readRecords(file);
    if (!read.error.isEmpty()) {
        file.close();
        LogIt(ctx, read.error);
        return false;
    }
    const QByteArray record = encodeTributeEntry(entry);
    const QByteArray name = storedNameOf(record);
    for (const QByteArray& stored : read.records)
        if (storedNameOf(stored) == name) return false;

    // Written right after the last whole record, over a partial one, so every record stays aligned.
    const bool written = file.seek(read.records.size() * qint64(kTributeEntrySize)) &&
                         file.write(record) == record.size() && file.flush();
    const QString error = file.errorString();
    file.close();
    if (!written) LogIt(ctx, QStringLiteral("Cannot write \"%1\". %2").arg(path, error));
    return written;
}

}  // namespace vl
