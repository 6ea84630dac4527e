/*
 * Locates the fixtures folder, moves whole files to and from disk, and builds and tears down the
 * surroundings of a test. A maker handed to setObjectsMaker is kept in one process-wide slot; a
 * TestEnv constructed later calls it, so registration has to come first.
 */
#include "TestEnv.h"

#include "core/OffMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl::test {

QString fixtures(const QString& relative) {
    const QByteArray env = qgetenv("VL_FIXTURES");
    const QString base = env.isEmpty() ? QStringLiteral(VL_FIXTURES) : QString::fromLocal8Bit(env);
    return relative.isEmpty() ? base : QDir(base).filePath(relative);
}

std::optional<QString> fixturesMissing(const QString& relative) {
    const QString path = fixtures(relative);
    if (QFileInfo::exists(path)) return std::nullopt;
    return QStringLiteral("needs the real files of the fixtures folder, missing here: %1 "
                          "(set VL_FIXTURES to the folder that holds them)")
        .arg(path);
}

bool fixturesRequired() {
    // A variable that is set but empty counts as not set.
    return !qEnvironmentVariableIsEmpty("VL_FIXTURES_REQUIRED");
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write also gives false, since the byte count is compared.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    // ReadWrite keeps the existing contents, which WriteOnly would truncate.
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

namespace {
ObjectsMaker& objectsMaker() {
    // A static inside the function exists from its first use, so a maker can be registered during
    // the static initialisation of another source file.
    static ObjectsMaker maker = nullptr;
    return maker;
}
} // namespace

void setObjectsMaker(ObjectsMaker maker) {
    objectsMaker() = maker;
}

TestEnv::TestEnv()
    : m_folders(m_dir.path()), m_defaults(QDir(m_dir.path()).filePath(QStringLiteral("defaults.ini"))),
      m_scopedClock(m_clock) {
    ComponentRegistry::addBuiltIns(m_components);
    if (const ObjectsMaker make = objectsMaker()) m_objects = make();
}

TestEnv::~TestEnv() {
    // The process-wide objects go first, as they would; then the files the background writers are
    // still saving land before the home folder is removed, which would otherwise fail to go.
    m_objects.reset();
    waitOffMain();
}

} // namespace vl::test
