// The completed files the service lists (the Download page's groups of 12, the agent's groups of 7 and
// 6): a reply is taken whole or refused, and no accepted file is ever placed outside the default folder.
#include "fuzz_check.h"

#include "agent/completed_files.h"
#include "completed/completed_paths.h"
#include "completed/completed_tree.h"
#include "platform/vl_error.h"
#include "service/reply_lines.h"

#include <QDir>

#include <cstdint>

namespace {

const QString kDefaultFolder = QStringLiteral("/home/u/Tributes/");

bool inside(const QString& path)
{
    return QDir::cleanPath(path).startsWith(kDefaultFolder) && path.startsWith(kDefaultFolder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    const QStringList lines = splitReplyLines(QByteArray(reinterpret_cast<const char*>(data), int(size)));

    for (const CompletedFiles& files : {waitingFilesOf(lines), downloadableFilesOf(lines)}) {
        for (const CompletedFile& file : files.files) {
            const std::optional<QString> local = localPathOf(kDefaultFolder, file.serverFolder, file.fileName);
            FUZZ_CHECK(local.has_value());
            FUZZ_CHECK(inside(*local));
        }
    }

    try {
        const CompletedTree tree = completedTreeFromLines(lines);
        FUZZ_CHECK(tree.entries.size() * kProjectDataLines == lines.size());
        for (qsizetype p = 0; p < tree.projects.size(); ++p) {
            const TreeEntryPlace place = treeEntryPlace(tree.firstEntryOf(p), true);
            if (const std::optional<QString> folder = localSubfolderPath(kDefaultFolder, place.localSubfolder))
                FUZZ_CHECK(inside(*folder + QLatin1Char('/')));
        }
    } catch (const VlError&) {
        // Refused as a whole.
    }
    return 0;
}
