#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <ostream>

namespace vl::test {

// Builds patch trees in the test's home folder: the user's patch folder and index files as Logic and
// the template product leave them.
class PatchTree {
public:
    PatchTree();

    const QString& userRoot() const { return m_userRoot; }
    // A user patch package at `relative` below the user root ("Vendor/Bank/X.patch"), with a
    // "data.plist" of `channels` channels whose first has `icon` as its "Track_icon" (no file when
    // `channels` is negative). Returns its path.
    QString userPatch(const QString& relative, std::optional<int> icon = std::nullopt,
                      int channels = 1) const;
    // Any bytes as a package's "data.plist".
    QString userPatchWithData(const QString& relative, const QByteArray& data) const;
    QString folder(const QString& relative) const;
    // The group-folder file's bytes.
    void groupFile(const QByteArray& json) const;
    // Writes a file below the template product's folder (index files, "editeurs.json", logos).
    void templateFile(const QString& relative, const QByteArray& bytes) const;
    QByteArray templateFile(const QString& relative) const;

private:
    QString m_userRoot;
};

} // namespace vl::test

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
