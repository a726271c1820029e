#pragma once
#include <QString>
#include <exception>

// An error that ends the event handler that raised it. The application shows
// its text in the standard error box (see runGuarded, platform/ui/guarded.h); tests
// catch it where they call a handler directly.
class AppError : public std::exception {
public:
    explicit AppError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
