#pragma once

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vl::test {

// An account for RefServiceFixture::addAccount. An empty ftpDir takes the service's default (the FTP
// user); the mail values may stay empty.
struct RefAccount {
    QString user;
    QString password;
    QString ftpUser;
    QString ftpPassword;
    QString ftpDir;
    QString mailServer;
    QString mailUser;
    QString mailPassword;
    QStringList notify;
};

// A complete account whose values all derive from `user`, with three notification addresses.
RefAccount sampleAccount(const QString& user);

// refservice/ftp_server.py, for tests that run an FTP server of their own (its command line is
// documented at the top of the script; run it with /usr/bin/python3).
QString refServiceFtpScript();

// Runs vellora-refservice in a private temp data folder on free loopback ports for the life of the
// object: the service's HTTP scripts at baseUrl() and its FTP space at ftpAddress(). Every failure
// to start or to run an admin command throws std::runtime_error with what went wrong, so a test
// fails with that text. Tests using it need add_dependencies(<test> vellora-refservice).
class RefServiceFixture final {
public:
    // The data folder goes into `parentFolder` (the system's temp folder when empty): a benchmark
    // puts it on another file system, as a remote service's disk would be.
    explicit RefServiceFixture(const QString& parentFolder = {});
    ~RefServiceFixture();
    RefServiceFixture(const RefServiceFixture&) = delete;
    RefServiceFixture& operator=(const RefServiceFixture&) = delete;

    QString baseUrl() const;     // "http://127.0.0.1:<port>/"
    QString ftpAddress() const;  // "127.0.0.1:<port>", as the login reply gives it
    int httpPort() const { return m_httpPort; }
    int ftpPort() const { return m_ftpPort; }
    QString dataDir() const;                          // with a trailing "/"
    QString ftpRoot(const QString& ftpUser) const;    // the account's FTP root folder, trailing "/"
    qint64 processId() const { return m_serve.processId(); }

    // Stops the service as a crash would (SIGKILL, its FTP server goes with it) and waits until it is
    // gone; requests then find nobody listening.
    void kill();
    // Starts the service again on the same data folder and the same ports, as after a restart.
    void restart();

    // Runs add-account; returns the new uid.
    qint64 addAccount(const RefAccount& account);
    // Runs show; returns its text.
    QString show(const QString& user);

    // What the service received, from its request record: the fields of the last request to
    // `script` (name, decoded value) in the order received, the password field "p" as "***"; empty
    // when there was none. A body the service could not read is recorded without fields; a request
    // that fails the account check is not recorded; values over 1024 bytes are cut.
    QList<QPair<QString, QString>> lastRequestFields(const QString& script) const;
    // How many requests to `script` passed the account check (whatever their outcome then).
    int requestCount(const QString& script) const;

    // Makes `script` fail from its next request on: "http500" (HTTP status 500, body "error"),
    // "notsuccess" (status 200, first line "error"), "delay:<ms>" (the normal answer after a pause of
    // up to 60000 ms); "" clears it. Runs the service's "fault" command. A request answered with
    // "http500" or "notsuccess" changes nothing, but it is recorded (lastRequestFields).
    void setFault(const QString& script, const QString& mode);

    // Runs seed-demo (demo account "demo"/"demo", funeral home, themes with files, store, update
    // files, one submitted project); returns its text.
    QString seedDemo();
    // Runs complete for a project of `user`: puts the DVD file and the artwork file into the project's
    // Completed_Tribute folder and makes them waiting; returns the command's text.
    QString complete(const QString& user, qint64 projectId);
    // The public key (base64) that checks the updater's signature; empty until seed-demo or
    // publish-update has made the signing key.
    QString updatePublicKey() const;
    // Runs any admin command against this service's data folder ("--data DIR" is added); returns
    // its text.
    QString admin(const QString& command, const QStringList& options = {});

private:
    // `input` goes to the command's standard input.
    QString runCommand(const QStringList& args, const QByteArray& input = {});
    // Starts serve on the data folder (port 0: a free one); false when it ended before it listened.
    bool startServing(int httpPort, int ftpPort);
    // False when serve ended before it listened (its ports may still be held by the one before it).
    bool waitForListeningLine();

    QTemporaryDir m_dir;
    QProcess m_serve;
    int m_httpPort = 0;
    int m_ftpPort = 0;
};

} // namespace vl::test
