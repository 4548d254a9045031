#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace keyloft::shell {

// A command that failed in a way the user must be told about: a file that cannot be
// read or written, a text too long. It carries the message as the error box shows it,
// so no text goes through another encoding on its way there.
class UserError : public std::exception
{
public:
    explicit UserError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {}

    const QString &message() const noexcept { return m_message; }
    // The message in UTF-8, for logs and for handlers that only know std::exception.
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace keyloft::shell
