#pragma once

#include <QByteArray>
#include <QString>

namespace vl {

// Reversible protection of stored secrets, bound to this machine's key file (created on first use,
// mode 0600, in the config home). Protected form: "vlp1:" + base64(nonce || ciphertext).
class Protector {
public:
    explicit Protector(QString keyFile = defaultKeyFile());
    static QString defaultKeyFile();

    // An empty value stays empty.
    QString ProtectValue(const QString& plain) const;
    // A value without the protected prefix is taken as it is; a protected value that does not
    // open with this machine's key reads as empty.
    QString UnprotectValue(const QString& stored) const;
    static bool isProtected(const QString& stored);

private:
    QByteArray key() const;
    QString m_keyFile;
};

} // namespace vl
