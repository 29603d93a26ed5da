#pragma once

#include <QString>

#include <stdexcept>

namespace vl {

// An error that an operation raises: carries the message shown to the user or logged.
class VlError : public std::runtime_error {
public:
    explicit VlError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace vl
