#include "protector.h"

#include "app_paths.h"
#include "atomic_file.h"
#include "replaced_file_lock.h"
#include "vl_error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vl {

namespace {

const QString kPrefix = QStringLiteral("vlp1:");

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw VlError(QStringLiteral("The protection library could not be initialised"));
}

// Key bytes that are wiped when they go out of scope.
class KeyBytes {
public:
    explicit KeyBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    ~KeyBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    KeyBytes(const KeyBytes&) = delete;
    KeyBytes& operator=(const KeyBytes&) = delete;
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(m_bytes.constData()); }
    unsigned char* mutableData() { return reinterpret_cast<unsigned char*>(m_bytes.data()); }
    // A view without a copy, so no second instance of the key is left behind unwiped.
    QByteArray view() const { return QByteArray::fromRawData(m_bytes.constData(), m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// What one open of the key file found. Missing and damaged differ: a missing key is made anew, a
// damaged one (not a key's size, or unreadable by its permissions) is moved aside first.
struct KeyFileRead {
    enum class State { Good, Missing, Damaged } state;
    QByteArray bytes;
};

[[noreturn]] void throwKeyReadError(const QString& path, int error)
{
    throw VlError(QStringLiteral("Cannot read the protection key %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// Throws on an error that may pass (no descriptors left, a disk error): the key then stays where it is.
KeyFileRead readKeyFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {KeyFileRead::State::Missing, {}};
        if (errno == EACCES || errno == EPERM) return {KeyFileRead::State::Damaged, {}};
        throwKeyReadError(path, errno);
    }
    // One byte more than a key, to tell a longer file from a key.
    QByteArray bytes(crypto_secretbox_KEYBYTES + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    ssize_t got = 0;
    while (filled < bytes.size() && (got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled))) != 0) {
        if (got > 0) filled += got;
        else if (errno != EINTR) break;
    }
    const int readError = got < 0 ? errno : 0;
    ::close(fd);
    if (readError == 0 && filled == crypto_secretbox_KEYBYTES) {
        bytes.truncate(filled);
        return {KeyFileRead::State::Good, bytes};
    }
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    if (readError != 0) throwKeyReadError(path, readError);
    return {KeyFileRead::State::Damaged, {}};
}

// Two programs may start at once: whoever links its key file first wins, the other reads that one.
void createKeyIfAbsent(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    KeyBytes fresh(QByteArray(crypto_secretbox_KEYBYTES, Qt::Uninitialized));
    randombytes_buf(fresh.mutableData(), crypto_secretbox_KEYBYTES);
    createFileIfAbsent(path, fresh.view(), kPrivateFileMode);
}

} // namespace

Protector::Protector(QString keyFile) : m_keyFile(std::move(keyFile)) {}

QString Protector::defaultKeyFile()
{
    return configHome() + QStringLiteral("machine.key");
}

bool Protector::isProtected(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

QByteArray Protector::key() const
{
    ensureSodium();
    // A second round follows a damaged key moved aside, a third one another program's move racing ours.
    for (int round = 0; round < 3; ++round) {
        KeyFileRead found = readKeyFile(m_keyFile);
        if (found.state == KeyFileRead::State::Missing) {
            createKeyIfAbsent(m_keyFile);
            found = readKeyFile(m_keyFile);
        }
        if (found.state == KeyFileRead::State::Good) return found.bytes;
        if (found.state == KeyFileRead::State::Missing) continue;  // moved aside by another program since
        // Another program that found the key damaged too may have replaced it since: only a program that
        // still finds it damaged while holding the lock moves it aside. A key that exists cannot be moved
        // by another program meanwhile (that takes the lock) nor made anew (that needs it gone).
        const ReplacedFileLock lock(m_keyFile, ReplacedFileLock::Mode::Exclusive);
        found = readKeyFile(m_keyFile);
        if (found.state == KeyFileRead::State::Good) return found.bytes;
        if (found.state == KeyFileRead::State::Damaged && !moveDamagedKeyAside())
            throw VlError(QStringLiteral("The protection key %1 is damaged and cannot be moved aside").arg(m_keyFile));
    }
    throw VlError(QStringLiteral("The protection key %1 keeps being damaged").arg(m_keyFile));
}

bool Protector::moveDamagedKeyAside() const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    QString aside = m_keyFile + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n) aside = m_keyFile + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_keyFile, aside)) return false;  // gone already: another program moved it
    if (onKeyReplaced) {
        try {
            onKeyReplaced(QStringLiteral("The protection key %1 was damaged; it was moved to %2 and a new key made. "
                                         "Protected values stored before no longer open.")
                              .arg(m_keyFile, aside));
        } catch (...) {
            // The key is replaced whether or not this could be told.
        }
    }
    return true;
}

QString Protector::ProtectValue(const QString& plain) const
{
    if (plain.isEmpty()) return {};
    const KeyBytes secret(key());
    const QByteArray message = plain.toUtf8();
    QByteArray sealed(qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce, secret.data());
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

QString Protector::UnprotectValue(const QString& stored) const
{
    return tryUnprotect(stored).value_or(QString());
}

std::optional<QString> Protector::tryUnprotect(const QString& stored) const
{
    if (!isProtected(stored)) return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || decoded.decoded.size() < overhead) return std::nullopt;

    const KeyBytes secret(key());
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - overhead, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(decoded.decoded.size() - crypto_secretbox_NONCEBYTES),
                                   nonce, secret.data())
        != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace vl
