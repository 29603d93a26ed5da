/*
 * Builds a form body in one growing byte array, each add call appending a complete field.
 */
#include "form_body.h"

namespace vl {

namespace {

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

QByteArray encodeFormValue(const QString& value)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray encoded;
    // Worst case: every byte becomes three.
    encoded.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isAsciiLetterOrDigit(c)) {
            encoded += c;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            // Where char is signed, a byte such as 0xC3 would be negative and index outside the
            // table; as unsigned it gives "%C3".
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += hexDigits[byte >> 4];
            encoded += hexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

FormBody& FormBody::add(const QString& name, const QString& value)
{
    m_bytes += '&' + name.toUtf8() + '=' + encodeFormValue(value);
    return *this;
}

FormBody& FormBody::add(const QString& name, qint64 value)
{
    // Digits and a minus sign need no encoding.
    m_bytes += '&' + name.toUtf8() + '=' + QByteArray::number(value);
    return *this;
}

} // namespace vl
