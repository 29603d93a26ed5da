#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vl {

// Reversible protection of stored secrets, bound to this machine's key file (created on first use,
// mode 0600, in the config home). Protected form: "vlp1:" + base64(nonce || ciphertext).
// A key file that is damaged (not a key's size) or that may not be read is moved aside as
// "machine.key.damaged-<stamp>" and a new key is made, so the programs keep working; what was
// protected with the old key no longer opens.
class Protector {
public:
    explicit Protector(QString keyFile = defaultKeyFile());
    static QString defaultKeyFile();

    // Told (with a sentence for the activity log) when a damaged key file was moved aside.
    std::function<void(const QString& message)> onKeyReplaced;

    // An empty value stays empty.
    QString ProtectValue(const QString& plain) const;
    // A value without the protected prefix is taken as it is; a protected value that does not
    // open with this machine's key reads as empty.
    QString UnprotectValue(const QString& stored) const;
    // The same, but nothing for a protected value that does not open (a key replaced since, or a
    // damaged value): an empty text must never stand in for a password.
    std::optional<QString> tryUnprotect(const QString& stored) const;
    static bool isProtected(const QString& stored);

private:
    QByteArray key() const;
    bool moveDamagedKeyAside() const;
    QString m_keyFile;
};

} // namespace vl
