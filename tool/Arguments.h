#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

// The tool's argument list (after the program's path). An exact option equals a whole argument; a
// prefix option is the first argument that begins with its text, and its value is the rest.
class Arguments final {
public:
    Arguments() = default;
    explicit Arguments(QStringList arguments) : m_arguments(std::move(arguments)) {}

    const QStringList& list() const { return m_arguments; }
    qsizetype size() const { return m_arguments.size(); }
    QString at(qsizetype i) const { return m_arguments.value(i); }

    bool has(const QString& exact) const { return m_arguments.contains(exact); }
    // The rest of the first argument that begins with `prefix`.
    std::optional<QString> value(const QString& prefix) const {
        for (const QString& a : m_arguments)
            if (a.startsWith(prefix)) return a.mid(prefix.size());
        return std::nullopt;
    }
    // The first argument that begins with `prefix`, whole.
    std::optional<QString> first(const QString& prefix) const {
        for (const QString& a : m_arguments)
            if (a.startsWith(prefix)) return a;
        return std::nullopt;
    }

    // Whether "--help" or "-h" was given.
    bool asksForHelp() const;
    // The first argument that is neither in a positional place (the patch or "--tout", and the
    // output folder) nor an option of the tool; none when every argument is known.
    std::optional<QString> firstUnknown() const;

private:
    QStringList m_arguments;
};

} // namespace vl
