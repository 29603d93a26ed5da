// A theme catalogue line: whatever the service sends, a line whose names are accepted gives local
// files inside the theme's group folder under Temp/.
#include "fuzz_check.h"

#include "platform/vl_error.h"
#include "themes/theme.h"
#include "themes/theme_line.h"

#include <QDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vl;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    if (!isThemeLine(text)) return 0;
    ThemeLine line;
    try {
        line = parseThemeLine(text);
    } catch (const VlError&) {
        return 0;
    }
    // The cut-back folder ends with "/" or is empty.
    for (const QString& folder : {line.previewFolder, line.secondFolder}) {
        const QString cut = serverFolderOf(folder);
        FUZZ_CHECK(cut.isEmpty() || cut.endsWith(QLatin1Char('/')));
        FUZZ_CHECK(folder.startsWith(cut));
    }
    if (!themeNameProblem(line).isEmpty()) return 0;
    const QString appDir = QStringLiteral("/opt/vellora/");
    const QString group = themeGroupFolder(appDir, line.category, line.groupName);
    FUZZ_CHECK(group.startsWith(appDir + QStringLiteral("Temp/")));
    const TTheme theme = makeTheme(line, appDir);
    for (const QString& file : {theme.PreviewFile, theme.SecondFile}) {
        FUZZ_CHECK(file.startsWith(group));
        FUZZ_CHECK(QDir::cleanPath(file).startsWith(QDir::cleanPath(group)));
    }
    return 0;
}
