/*
 * Exercises the settings store against a file in the test's own folder: what counts as a change
 * when a value is set, and when changes reach the file. Both tests close a store by leaving its
 * block, then look at the file or open a second store on it, so the result rests on what was
 * written and not on memory.
 */
#include "TestEnv.h"

#include "core/Defaults.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vl;

// A value set again as it reads back from the file is no change: no signal, nothing to write.
TEST(DefaultsTest, AValueSetAgainAsItReadsBackIsNoChange) {
    test::TestEnv env;
    const QString file = QDir(env.root()).filePath("Defaults.ini");
    {
        // Closed at the end of this block, so that the store opened next has to load its values
        // from the file.
        Defaults defaults(file);
        defaults.setValue("one", QStringList{"en"});
        defaults.setValue("two", QStringList{"en", "fr"});
        defaults.setValue("text", QStringLiteral("en"));
        defaults.sync();
    }
    Defaults defaults(file);
    QStringList changed;
    QObject::connect(&defaults, &Defaults::changed, [&](const QString& key) { changed << key; });
    // A list of one item and a plain string count as the same value, so "text" may be set to
    // either form of "en" without a change. The rows run in order on one store, so "one" still
    // holds "en" when "fr" comes.
    struct Case {
        const char* key;
        QVariant value;
        bool changes;
    } cases[] = {
        {"one", QStringList{"en"}, false},       {"two", QStringList{"en", "fr"}, false},
        {"text", QStringLiteral("en"), false},   {"text", QStringList{"en"}, false},
        {"one", QStringList{"fr"}, true},        {"two", QStringList{"en"}, true},
        {"text", QStringList{"en", "fr"}, true}, {"new", QStringList{"en"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        changed.clear();
        defaults.setValue(c.key, c.value);
        // Read straight after the call, so the signal has to come from within setValue, exactly
        // once and with the key.
        EXPECT_EQ(changed, c.changes ? QStringList{c.key} : QStringList());
        EXPECT_EQ(defaults.stringList(c.key), c.value.toStringList());
    }
}

// Changes made over several passes of the event loop all reach the file: at a sync, and without
// one when the store goes.
TEST(DefaultsTest, ChangesOverSeveralPassesAllReachTheFile) {
    test::TestEnv env;
    const QString file = QDir(env.root()).filePath("Defaults.ini");
    const auto written = [&file] { return QString::fromUtf8(test::readAll(file)); };
    {
        Defaults defaults(file);
        defaults.setValue("first", 1);
        QCoreApplication::processEvents();
        defaults.setValue("second", 2);
        QCoreApplication::processEvents();
        defaults.sync();
        EXPECT_TRUE(written().contains("first=1")) << written().toStdString();
        EXPECT_TRUE(written().contains("second=2")) << written().toStdString();
        defaults.setValue("third", 3);
        QCoreApplication::processEvents();
        defaults.remove("first");
        QCoreApplication::processEvents();
        EXPECT_EQ(defaults.intValue("third"), 3);
        EXPECT_FALSE(defaults.contains("first"));
    }
    EXPECT_TRUE(written().contains("third=3")) << written().toStdString();
    // The removal must reach the file as well: the sync above had already written this key.
    EXPECT_FALSE(written().contains("first=")) << written().toStdString();
    EXPECT_EQ(Defaults(file).intValue("second"), 2);
}
