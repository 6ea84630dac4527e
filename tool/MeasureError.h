#pragma once

#include "audio/AudioError.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace vl {

// An error that ends a measurement: its domain, its code and the description the entry prints after
// "ERREUR : ".
class MeasureError final : public std::exception {
public:
    MeasureError(QString domain, int code, QString description)
        : m_domain(std::move(domain)), m_code(code), m_description(std::move(description)),
          m_what(m_description.toUtf8()) {}

    // An error of the tool's own domain "mesure".
    static MeasureError mesure(int code, const QString& description) {
        return MeasureError(QStringLiteral("mesure"), code, description);
    }
    static MeasureError fromAudio(const AudioError& error) {
        return MeasureError(error.domain, error.code, error.description);
    }

    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_domain;
    int m_code;
    QString m_description;
    QByteArray m_what;
};

} // namespace vl
