/*
 * Walks the arguments once, left to right, filling BurnOptions; the first error ends the walk and
 * is returned in the error field, with whatever was set before it still in place. A caller must
 * therefore look at error before using the rest.
 */
#include "burn_options.h"

namespace vl {

BurnOptions parseBurnOptions(const QStringList& arguments)
{
    BurnOptions options;
    const auto fail = [&options](const QString& error) {
        options.error = error;
        return options;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        // An option given last has no value, fails this test and ends up as an unknown option.
        if (argument == QLatin1String("--drive") && hasValue) {
            const QString drive = arguments[++i];
            if (!drive.startsWith(QLatin1String("stdio:")) || drive.size() <= 6)
                return fail(QStringLiteral("--drive takes a test drive: stdio:<file>"));
            // Drops the six characters of the prefix; the test above made sure that at least one
            // more follows.
            options.pseudoDrive = drive.mid(6);
        } else if (argument == QLatin1String("--medium-size") && hasValue) {
            bool number = false;
            const qint64 bytes = arguments[++i].toLongLong(&number);
            if (!number || bytes <= 0) return fail(QStringLiteral("--medium-size takes a number of bytes"));
            options.mediumBytes = bytes;
        } else if (argument == QLatin1String("--unattended")) {
            options.unattended = true;
        } else if (argument == QLatin1String("--picture") && hasValue) {
            options.picture = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--")) && argument != QLatin1String("--")) {
            return fail(QStringLiteral("Unknown option %1").arg(argument));
        } else {
            // The file is the last argument; "--" lets a name that starts with "--" through.
            if (argument == QLatin1String("--") && hasValue) ++i;
            // i now stands on the name, so anything after it is refused; with the arguments -- and
            // --x.iso it is 1, the last index.
            if (!options.file.isEmpty() || i + 1 < arguments.size())
                return fail(QStringLiteral("Give one file to burn"));
            options.file = arguments[i];
        }
    }
    if (options.file.isEmpty()) return fail(QStringLiteral("Usage: VelloraBurn <disc image file>"));
    return options;
}

} // namespace vl
