#pragma once

#include <QDir>
#include <QStringList>

#include <sched.h>
#include <unistd.h>

#include <functional>

namespace vl::bench {

// The servers a benchmark starts itself (the reference service, the tests' FTP server) run on a core of
// their own, the benchmark and the clients it starts (curl among them) on the others: a real server is
// another machine, whose CPU is not the one the clients use. These servers read every session on one
// thread, so one core is all they can use; sharing every core they compete with the client's threads
// for it, and the figures follow whichever side the scheduler favours. `--shared-cores` leaves every
// process on every core, as before; so does a machine with one core. (A server with a process per
// session, as vsftpd and pure-ftpd in bench/transfer/ftp_servers.sh, keeps every core: on a machine of
// two, one of its own would halve what it and the clients have.)
class ServerCore {
public:
    explicit ServerCore(const QStringList& args)
        : m_last(int(sysconf(_SC_NPROCESSORS_ONLN)) - 1), m_on(!args.contains(QStringLiteral("--shared-cores")) && m_last > 0)
    {
    }

    // What this process starts from here on (the servers) runs on the last core...
    void serversFromHere() const
    {
        if (m_on) pinEveryThread(m_last, m_last);
    }
    // ...and from here on (the clients, and this process itself) on the cores before it.
    void clientsFromHere() const
    {
        if (m_on) pinEveryThread(0, m_last - 1);
    }

    // Which cores the servers and the clients have, for a report's heading.
    QString description() const
    {
        if (!m_on) return QStringLiteral("servers and clients share every core");
        const QString clients = m_last == 1 ? QStringLiteral("core 0") : QStringLiteral("cores 0-%1").arg(m_last - 1);
        return QStringLiteral("servers on core %1, clients on %2").arg(m_last).arg(clients);
    }

private:
    // A new process or thread takes the cores of the thread that starts it.
    static void pinEveryThread(int first, int last)
    {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        for (int core = first; core <= last; ++core) CPU_SET(core, &cores);
        for (const QString& thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            sched_setaffinity(thread.toInt(), sizeof cores, &cores);
    }

    int m_last;
    bool m_on;
};

} // namespace vl::bench
