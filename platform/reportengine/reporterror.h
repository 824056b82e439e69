#pragma once
// An error of the report engine: a template that cannot be read, a subreport or parameter the
// template lacks, a data value its field cannot take, no printer. Raised to the caller.
#include <QString>
#include <stdexcept>

namespace report {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

} // namespace report
