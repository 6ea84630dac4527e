/*
 * Checks the path of a trace text from its logging category through TraceRouter to a sink. One
 * category has a sink of its own that fills a shared list; the other has none until a test opens a
 * Route, which lasts as long as the Route object. The fixture installs the router and empties the
 * list before each test, and drops the logging rules after it, since all of these outlive a single
 * test.
 */
#include "core/Trace.h"

#include "core/Folders.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vl {
namespace {

// A local static, built at the first call, so the category's sink can reach it without depending
// on initialisation order.
QStringList& kept() {
    static QStringList lines;
    return lines;
}

VL_TRACE_CATEGORY(lcKept, "vl.test.kept", [](const QString& text) { kept().append(text); })
Q_LOGGING_CATEGORY(lcPlain, "vl.test.plain", QtInfoMsg)

class Traces : public ::testing::Test {
protected:
    void SetUp() override {
        TraceRouter::install();
        kept().clear();
    }
    // Filter rules apply to the whole process, so they are dropped even when a test stops early.
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }
};

TEST_F(Traces, ATextReachesItsCategorysSinkAsWritten) {
    // Covers what formatting could alter: outer spaces, blank lines, quotes and placeholders. The
    // null text must arrive as an entry of its own.
    const QStringList texts{QStringLiteral("fin de prise : "), QStringLiteral("  « Legato »\n\nsecond line"),
                            QStringLiteral("\"quoted\" %s %1"), QString()};
    for (const QString& text : texts)
        writeTrace(lcKept(), text);
    EXPECT_EQ(kept(), texts);
}

TEST_F(Traces, RoutesNestAndAnEndedRouteGivesTheCategoryBack) {
    QStringList outer, inner;
    writeTrace(lcKept(), QStringLiteral("before"));
    {
        // The innermost live route takes the text alone: "b" reaches only `inner`, and "c" goes to
        // `outer` again once `second` is destroyed.
        const TraceRouter::Route first(lcKept(), [&](const QString& t) { outer.append(t); });
        writeTrace(lcKept(), QStringLiteral("a"));
        {
            const TraceRouter::Route second(lcKept(), [&](const QString& t) { inner.append(t); });
            writeTrace(lcKept(), QStringLiteral("b"));
        }
        writeTrace(lcKept(), QStringLiteral("c"));
    }
    writeTrace(lcKept(), QStringLiteral("after"));
    EXPECT_EQ(outer, (QStringList{"a", "c"}));
    EXPECT_EQ(inner, QStringList{"b"});
    EXPECT_EQ(kept(), (QStringList{"before", "after"}));
}

TEST_F(Traces, OnlyTheRoutedCategoryIsTaken) {
    // The category's own sink counts as a route, without any Route object.
    EXPECT_TRUE(TraceRouter::routed(lcKept()));
    EXPECT_FALSE(TraceRouter::routed(lcPlain()));
    QStringList plain;
    {
        const TraceRouter::Route route(lcPlain(), [&](const QString& t) { plain.append(t); });
        writeTrace(lcPlain(), QStringLiteral("plain"));
        EXPECT_TRUE(TraceRouter::routed(lcPlain()));
    }
    EXPECT_FALSE(TraceRouter::routed(lcPlain()));
    EXPECT_EQ(plain, QStringList{"plain"});
    EXPECT_TRUE(kept().isEmpty());
}

TEST_F(Traces, LoggingRulesSwitchACategoryOff) {
    QLoggingCategory::setFilterRules(QStringLiteral("vl.test.kept=false"));
    writeTrace(lcKept(), QStringLiteral("dropped"));
    EXPECT_TRUE(kept().isEmpty());
    QLoggingCategory::setFilterRules(QString());
    writeTrace(lcKept(), QStringLiteral("kept"));
    EXPECT_EQ(kept(), QStringList{"kept"});
}

// Developer files are written only where the developer folder exists: a diagnostic's message
// replaces the whole file, a log's message is a line added to it.
TEST_F(Traces, DeveloperFilesAreWrittenOnlyWhereTheFolderExists) {
    struct Case {
        const char* name;
        TraceRouter::Sink (*sink)(const QString&);
        QString afterFirst;
        QString afterSecond;
    };
    // The log puts a line break between messages and none after the last, so "second" directly
    // ends the file.
    const Case cases[] = {
        {"diagnostic", developerFile, QStringLiteral("first\nlines « é »"), QStringLiteral("second")},
        {"log", developerLog, QStringLiteral("first\nlines « é »"),
         QStringLiteral("first\nlines « é »\nsecond")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const ScopedFolders folders(home.path());
        const QString developer = Folders::current().developer();
        const QString file = QDir(developer).filePath(QStringLiteral("diagnostic-test.txt"));
        // Opened before the folder is removed and made again, so the sink has to look for the
        // folder at each write, not once when it is created.
        const TraceRouter::Route route(lcPlain(), c.sink(QStringLiteral("diagnostic-test.txt")));
        // A file that cannot be opened reads as a null string, which compares equal to an empty
        // one.
        const auto read = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };

        QDir(developer).removeRecursively();
        writeTrace(lcPlain(), QStringLiteral("no folder"));
        // Writing must not create the folder, as its presence is what switches these files on.
        EXPECT_FALSE(QDir(developer).exists());

        ASSERT_TRUE(QDir().mkpath(developer));
        writeTrace(lcPlain(), QStringLiteral("first\nlines « é »"));
        EXPECT_EQ(read(), c.afterFirst);
        writeTrace(lcPlain(), QStringLiteral("second"));
        EXPECT_EQ(read(), c.afterSecond);
    }
}

} // namespace
} // namespace vl
