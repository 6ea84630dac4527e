/*
 * Checks the choices made for running without a display: picking Qt's offscreen platform,
 * providing a runtime folder, and telling the platform's routine messages from real ones. The
 * first two read and write environment variables, which belong to the whole process, so each case
 * works inside an object that restores them.
 */
#include "TestEnv.h"

#include "desktop/Headless.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace vl::test {
namespace {

// Sets or clears environment variables and puts them back as they were.
class ScopedEnvironment {
public:
    // An empty optional removes the variable, while an empty array sets it to nothing. Only the
    // first call for a name saves the old value, so setting it twice still restores the original.
    void set(const char* name, const std::optional<QByteArray>& value) {
        if (!m_saved.contains(name))
            m_saved.insert(name,
                           qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Also runs when a failed ASSERT leaves the test early.
    ~ScopedEnvironment() {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
    }

private:
    // An empty optional marks a variable that did not exist, so it is removed again rather than
    // left empty.
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

TEST(HeadlessTest, OffscreenOnlyWhereNoDisplayAndNoPlatformIsNamed) {
    struct Case {
        const char* name;
        std::optional<QByteArray> platform, display, wayland;
        bool chosen;
        QByteArray platformAfter;
    };
    // An empty DISPLAY counts as no display, and a platform already named is kept even without
    // one. An unset variable reads back as an empty array, hence the "" expected after the two
    // display cases.
    const Case cases[] = {
        {"nothing named", std::nullopt, std::nullopt, std::nullopt, true, "offscreen"},
        {"empty display", std::nullopt, QByteArray(), std::nullopt, true, "offscreen"},
        {"an X display", std::nullopt, ":0", std::nullopt, false, ""},
        {"a Wayland display", std::nullopt, std::nullopt, "wayland-0", false, ""},
        {"a platform asked for", "xcb", std::nullopt, std::nullopt, false, "xcb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment environment;
        // Needed even where the value is empty: the tested call may write this variable, and only
        // names passed to set() are restored.
        environment.set("QT_QPA_PLATFORM", c.platform);
        environment.set("DISPLAY", c.display);
        environment.set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(Headless::chooseOffscreenWithoutDisplay(), c.chosen);
        EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), c.platformAfter);
    }
}

TEST(HeadlessTest, APrivateRuntimeFolderOnlyWhereNoneIsSet) {
    {
        // Kept in its own block so that the real value is back before the second half saves it.
        ScopedEnvironment environment;
        environment.set("XDG_RUNTIME_DIR", QByteArray("/run/user/1000"));
        Headless::ensureRuntimeFolder();
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/run/user/1000"));
    }
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", std::nullopt);
    Headless::ensureRuntimeFolder();
    const QFileInfo folder(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")));
    ASSERT_TRUE(folder.isDir()) << folder.filePath().toStdString();
    EXPECT_TRUE(folder.isAbsolute());
    // Qt refuses a runtime folder that others may read.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Neither group nor others may have any right, and the owner needs all three: mode 0700.
    EXPECT_FALSE(folder.permissions() & others);
    EXPECT_TRUE(folder.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner));
}

TEST(HeadlessTest, OnlyThePlatformsNotesAreChatter) {
    // Matching a prefix is not enough: one PulseAudioService failure is chatter and another is
    // not, and an empty message is not chatter either.
    const std::pair<const char*, bool> cases[] = {
        {"This plugin does not support raise()", true},
        {"This plugin does not support propagateSizeHints()", true},
        {"This plugin does not support grabbing the keyboard", true},
        {"PulseAudioService: pa_context_connect() failed", true},
        {"PulseAudioService: pa_stream_new failed", false},
        {"QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once.", true},
        {"QNetworkReply: a reply was deleted twice", false},
        {"vl.library: cache illisible gardé dans /tmp/x", false},
        {"QFile::open: No file name specified", false},
        {"", false},
    };
    for (const auto& [message, chatter] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(Headless::isPlatformChatter(QString::fromUtf8(message)), chatter);
    }
}

} // namespace
} // namespace vl::test
