// The tribute catalogue at 100, 1,000 and 10,000 tributes. The main program's start does not read it;
// the New Tribute page does: its name list on opening (which reads every record and keeps the ten
// newest), the name chosen in the box (the entry found) and Next (the entry appended after a check of
// every name). A catalogue only holds more than eleven entries until the page first opens, so each run
// starts from a fresh copy of the full file.

#include "growth_sections.h"
#include "growth_table.h"

#include "base/app_context.h"
#include "platform/atomic_file.h"
#include "projects/tribute_catalogue.h"
#include "projects/tribute_entry.h"

#include <QDir>
#include <QHash>

namespace vl::bench {

namespace {

TTribute_Entry tribute(int number)
{
    TTribute_Entry entry;
    entry.Name = QStringLiteral("Honoree Number %1").arg(number);
    entry.BirthDate = 12000 + number % 9000;
    entry.DeathDate = 45000 + number % 400;
    entry.Submitter = QStringLiteral("Submitter %1").arg(number);
    entry.VisitTime = 45003.5;
    entry.Folder = QStringLiteral("/home/staff/Tributes/Honoree_Number_%1_2024_5_1/").arg(number);
    entry.RequestsFile = QStringLiteral("requests.txt");
    entry.Themes = QStringLiteral("12,7,30");
    return entry;
}

}  // namespace

void catalogueGrowth(GrowthMachine& machine, int rounds)
{
    AppContext ctx;
    ctx.settings.AppDir = machine.root() + QStringLiteral("catalogue/");
    QDir().mkpath(ctx.settings.AppDir);
    const QString file = catalogueFilePath(ctx);

    QHash<int, QByteArray> catalogues;
    for (int size : {100, 1000, 10000}) {
        QByteArray& records = catalogues[size];
        for (int i = 1; i <= size; ++i) records += encodeTributeEntry(tribute(i));
    }
    const auto fresh = [&](int size) { replaceFileAtomically(file, catalogues.value(size), 0644); };
    const std::array<int, 3> sizes{100, 1000, 10000};

    measureGrowth(QStringLiteral("Tribute catalogue: New Tribute's name list on opening (read all, keep the ten newest)"),
                  QStringLiteral("tributes"), sizes, rounds, [&](int size) {
                      fresh(size);
                      return measure([&] {
                          if (loadCatalogueNames(ctx).size() != 10) qFatal("the name list is not the ten newest");
                      });
                  });
    measureGrowth(QStringLiteral("Tribute catalogue: a name chosen in the list (its entry found)"), QStringLiteral("tributes"),
                  sizes, rounds, [&](int size) {
                      fresh(size);
                      return measure([&] {
                          if (!findTributeEntry(ctx, tribute(1).Name)) qFatal("the first entry was not found");
                      });
                  });
    measureGrowth(QStringLiteral("Tribute catalogue: Next (a new entry appended)"), QStringLiteral("tributes"), sizes, rounds,
                  [&](int size) {
                      fresh(size);
                      return measure([&] {
                          if (!appendTributeEntry(ctx, tribute(size + 1))) qFatal("the new entry was not appended");
                      });
                  });
}

}  // namespace vl::bench
