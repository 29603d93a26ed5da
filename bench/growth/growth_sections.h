#pragma once

#include <QString>

namespace vl::test {
class RefServiceFixture;
}

namespace vl::bench {

// What every section of the growth benchmark shares: a private folder for its files (the machine's
// config and runtime folders point into it) and the reference service, started on first use.
class GrowthMachine {
public:
    explicit GrowthMachine(const QString& root) : m_root(root) {}
    ~GrowthMachine();
    GrowthMachine(const GrowthMachine&) = delete;
    GrowthMachine& operator=(const GrowthMachine&) = delete;

    const QString& root() const { return m_root; }  // ends in "/"
    test::RefServiceFixture& service();

private:
    QString m_root;
    test::RefServiceFixture* m_service = nullptr;
};

// Each section measures its works at 1 ×, 10 × and 100 × and prints their growth.
void catalogueGrowth(GrowthMachine& machine, int rounds);
void completedGrowth(GrowthMachine& machine, int rounds);
void stripGrowth(GrowthMachine& machine, int rounds);
void themeTreeGrowth(GrowthMachine& machine, int rounds);
void uploadGrowth(GrowthMachine& machine, int rounds);

}  // namespace vl::bench
