#include "TestEnv.h"

#include "core/Defaults.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using namespace vl;

// A value set again as it reads back from the file is no change: no signal, nothing to write.
TEST(DefaultsTest, AValueSetAgainAsItReadsBackIsNoChange) {
    test::TestEnv env;
    const QString file = QDir(env.root()).filePath("Defaults.ini");
    {
        Defaults defaults(file);
        defaults.setValue("one", QStringList{"en"});
        defaults.setValue("two", QStringList{"en", "fr"});
        defaults.setValue("text", QStringLiteral("en"));
        defaults.sync();
    }
    Defaults defaults(file);
    QStringList changed;
    QObject::connect(&defaults, &Defaults::changed, [&](const QString& key) { changed << key; });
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
        EXPECT_EQ(changed, c.changes ? QStringList{c.key} : QStringList());
        EXPECT_EQ(defaults.stringList(c.key), c.value.toStringList());
    }
}
