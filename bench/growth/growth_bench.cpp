// How each cost grows: the same work at 1 ×, 10 × and 100 ×, each size several times with the sizes
// alternating, printed with medians, ranges, the growth from size to size and the exponent k of
// time ∝ n^k. Goal: nothing grows faster than the work (k at most about 1, for time and memory).
//
//   QT_QPA_PLATFORM=offscreen vl_growth_bench [--rounds N] [--only catalogue|completed|strip|themes|upload]
//   (default: 3 rounds, every section)

#include "growth_sections.h"
#include "growth_table.h"

#include "support/refservice_fixture.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>

namespace vl::bench {

GrowthMachine::~GrowthMachine() { delete m_service; }

test::RefServiceFixture& GrowthMachine::service()
{
    if (!m_service) m_service = new test::RefServiceFixture;
    return *m_service;
}

}  // namespace vl::bench

int main(int argc, char** argv)
{
    QTemporaryDir temp;
    const QString root = temp.path() + QLatin1Char('/');
    qputenv("VELLORA_CONFIG_HOME", (root + QStringLiteral("config")).toUtf8());
    qputenv("VELLORA_RUNTIME_DIR", (root + QStringLiteral("runtime")).toUtf8());
    QApplication app(argc, argv);

    int rounds = 3;
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds")) rounds = std::max(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--only")) only = args[i + 1];
    }

    using namespace vl::bench;
    const std::map<QString, std::function<void(GrowthMachine&, int)>> sections{
        {QStringLiteral("catalogue"), catalogueGrowth}, {QStringLiteral("completed"), completedGrowth},
        {QStringLiteral("strip"), stripGrowth},         {QStringLiteral("themes"), themeTreeGrowth},
        {QStringLiteral("upload"), uploadGrowth}};
    std::printf("Growth at 1 ×, 10 × and 100 ×, %d rounds with the sizes alternating, medians (range). Memory: the rise "
                "of this process's resident memory during a run (peak; it misses what a run reuses of memory an earlier "
                "run freed) and the heap still in use after it (heap kept; exact).\n\n",
                rounds);
    GrowthMachine machine(root);
    for (const auto& [name, run] : sections)
        if (only.isEmpty() || only == name) run(machine, rounds);

    if (fasterThanWork().empty()) {
        std::printf("Every work grew at most as fast as its size.\n");
        return 0;
    }
    std::printf("Grew faster than the work:\n");
    for (const QString& work : fasterThanWork()) std::printf("  %s\n", qPrintable(work));
    return 0;
}
