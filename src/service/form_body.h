#pragma once

#include <QByteArray>
#include <QString>

namespace vl {

// Percent-encodes a field value: letters and digits as they are, blank as "+", every other byte of
// its UTF-8 form as "%XX" (upper-case hex).
QByteArray encodeFormValue(const QString& value);

// The body of a main-client request: fields written as "&" + name + "=" + value in the order they
// are added, so the body starts with "&". Values are percent-encoded (encodeFormValue) so that an
// "&", "=" or "+" typed by a user arrives as typed; names are written as they are.
class FormBody {
public:
    FormBody& add(const QString& name, const QString& value);
    FormBody& add(const QString& name, qint64 value);

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace vl
