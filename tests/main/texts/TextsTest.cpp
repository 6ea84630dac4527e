/*
 * Checks how texts are looked up, formatted and put in the plural in English, French and Spanish,
 * and then checks the tables those texts come from. Most tests loop over rows that name a
 * language, store it with setLanguage and compare the returned string with a literal. The last
 * three never set a language: they read the JSON tables straight from the Qt resources and walk
 * their entries. The language setting is shared state that the text functions read at each call,
 * so a row has to set it before it asks for a text.
 */
#include "TestEnv.h"

#include "core/Bundle.h"
#include "texts/DateText.h"
#include "texts/Texts.h"
#include "texts/UiLanguage.h"
#include "texts/VLApp.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

using namespace vl;

class TextsTest : public test::EnvTest {
protected:
    // A null code removes the stored "vlLang" value, which is how a row reaches the state where
    // nothing was ever chosen. Any other code goes through UiLanguage::choose, unknown ones such
    // as "de" included.
    void setLanguage(const char* code) {
        if (code)
            UiLanguage::choose(QString::fromUtf8(code));
        else
            env.defaults().remove(QStringLiteral("vlLang"));
    }
};

// The rows pin down how a code is matched. A region after either "-" or "_" is ignored, so "fr-CA"
// gives 1 and "es_MX" gives 2. Case counts, so "FR" is not French, and one letter is not enough,
// so "f" is not either. Whatever is not recognised falls back to 0, English.
TEST_F(TextsTest, LanguageFromTheSetting) {
    const struct {
        const char* vlLang; // nullptr: absent
        int langue;
    } cases[] = {
        {nullptr, 0}, {"en", 0}, {"fr", 1}, {"fr-CA", 1}, {"es_MX", 2},
        {"es", 2},    {"de", 0}, {"f", 0},  {"", 0},      {"FR", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vlLang ? c.vlLang : "(absent)");
        setLanguage(c.vlLang);
        EXPECT_EQ(VLApp::langue(), c.langue);
        // The expected number indexes a list in the order English, French, Spanish, so this also
        // ties the order of L's three arguments to the numbers 0, 1 and 2.
        EXPECT_EQ(L(QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es")),
                  QStringList({QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("es")})[c.langue]);
    }
}

// The second row shows that the word is found whatever its case and wherever it stands in the
// identifier: "com.example.TARNLY.app" counts although its first and last parts differ from those
// of the first row. Identifiers without it get the template's names.
TEST_F(TextsTest, IdentityFollowsTheBundleIdentifier) {
    const struct {
        const char* id;
        bool tarnly;
        const char* nom;
        const char* court;
    } cases[] = {
        {"com.dorlinquest.VelmorTarnly", true, "VelmorTarnly", "tarnly"},
        {"com.example.TARNLY.app", true, "VelmorTarnly", "tarnly"},
        {"com.dorlinquest.VelmorTemplate", false, "VelmorTemplate", "template"},
        {"", false, "VelmorTemplate", "template"},
    };
    // The identifier is global and would outlive this test, so it is kept here and put back after
    // the loop. The checks in between are EXPECT and not ASSERT: a failing ASSERT would leave the
    // function before the identifier is restored.
    const QString saved = Bundle::identifier();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Bundle::setIdentifier(QString::fromUtf8(c.id));
        EXPECT_EQ(VLApp::estTarnly(), c.tarnly);
        EXPECT_EQ(VLApp::nom(), QString::fromUtf8(c.nom));
        EXPECT_EQ(VLApp::court(), QString::fromUtf8(c.court));
    }
    Bundle::setIdentifier(saved);
}

// A key is the text as written in the code, usually English but sometimes French: "Changer la
// touche  %@" has to become "Change the key" in English. A key found in no table is its own text
// and still gets its arguments, so "Not in any table %d" with 7 ends in 7. Numbers follow the
// language too: 12.26 at one decimal is "12.3" in English and "12,3" in French, and 1234.5 gets no
// thousands separator in Spanish.
TEST_F(TextsTest, LooksUpAndFormatsInThreeLanguages) {
    const struct {
        const char* lang;
        const char* key;
        // The C++ type of each value goes with its code in the key: 4L for %ld, 3LL for %lld, a
        // double for %.1f and a QString for %@.
        std::vector<FormatArg> args;
        const char* expected;
    } rows[] = {
        {"en",
         "Measuring “%@”… (about %ld min)",
         {QStringLiteral("Violins"), 4L},
         "Measuring “Violins”… (about 4 min)"},
        {"fr",
         "Measuring “%@”… (about %ld min)",
         {QStringLiteral("Violins"), 4L},
         "Mesure de «\u00a0Violins\u00a0»… (environ 4 min)"},
        {"es",
         "Measuring “%@”… (about %ld min)",
         {QStringLiteral("Violins"), 4L},
         "Midiendo «Violins»… (unos 4 min)"},
        {"fr", "%lld stack(s) by library", {3LL}, "3 piles par bibliothèque"},
        {"es",
         "Region delay: %ld ms = %ld ticks at %ld BPM",
         {-25L, -40L, 120L},
         "Retardo de la región: -25 ms = -40 ticks a 120 BPM"},
        {"fr",
         "%ld tracks read, %ld without complete delays.",
         {12L, 5L},
         "12 pistes lues, 5 sans délais complets."},
        {"es",
         "%ld tracks read, %ld without complete delays.",
         {12L, 5L},
         "12 pistas leídas, 5 sin retardos completos."},
        {"en", "Changer la touche  %@", {QStringLiteral("⌘K")}, "Change the key  ⌘K"},
        {"fr", "Changer la touche  %@", {QStringLiteral("⌘K")}, "Changer la touche  ⌘K"},
        {"es", "Changer la touche  %@", {QStringLiteral("⌘K")}, "Cambiar la tecla  ⌘K"},
        {"en", "%.1f ms", {12.26}, "12.3 ms"},
        {"fr", "%.1f ms", {12.26}, "12,3 ms"},
        {"es", "%.1f ms", {1234.5}, "1234,5 ms"},
        {"es", "Not in any table %d", {7}, "Not in any table 7"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.lang) + " " + r.key);
        setLanguage(r.lang);
        EXPECT_EQ(trWith(QString::fromUtf8(r.key), r.args), QString::fromUtf8(r.expected));
    }
}

// Without arguments the text comes back with its percent signs untouched, so a sentence such as
// "100% of" needs no escaping, and a %@ stays in place.
TEST_F(TextsTest, WithoutArgumentsThePercentSignStays) {
    for (const char* lang : {"en", "fr", "es"}) {
        SCOPED_TRACE(lang);
        setLanguage(lang);
        EXPECT_EQ(tr("100% of %@ done"), QStringLiteral("100% of %@ done"));
    }
    // The lookup still takes place without arguments: the French table supplies the words and the
    // no-break space, and only the %@ is left as it was.
    setLanguage("fr");
    EXPECT_EQ(tr("Current: %@"), QStringLiteral("Actuel\u00a0: %@"));
}

// English and Spanish use the singular for 1 alone, while French uses it for 0 as well: 0 gives
// "Create 0 patches" but "Créer 0 patch". Minus one takes the plural in Spanish. Each row gives
// the language, the key, the count that picks the form and the values to print.
TEST_F(TextsTest, ACountPicksTheFormOfItsLanguage) {
    const struct {
        const char* lang;
        const char* key;
        // The count only picks the form and is not printed, so the number has to be given again in
        // args. The two can differ: "%lld of %lld effects active" with count 3 and values 1 and 3
        // gives "1 of 3 effects active", because the noun follows the total and not the first
        // number.
        long long count;
        std::vector<FormatArg> args;
        const char* expected;
    } rows[] = {
        {"en", "Create %ld patches", 1, {1L}, "Create 1 patch"},
        {"en", "Create %ld patches", 0, {0L}, "Create 0 patches"},
        {"en", "Create %ld patches", 2, {2L}, "Create 2 patches"},
        {"fr", "Create %ld patches", 0, {0L}, "Créer 0 patch"},
        {"fr", "Create %ld patches", 1, {1L}, "Créer 1 patch"},
        {"fr", "Create %ld patches", 2, {2L}, "Créer 2 patchs"},
        {"es", "Create %ld patches", 1, {1L}, "Crear 1 patch"},
        {"es", "Create %ld patches", 0, {0L}, "Crear 0 patches"},
        {"es", "%@ · %ld articulations", 1, {QStringLiteral("UACC"), 1L}, "UACC · 1 articulación"},
        {"en", "the tracks of %ld Track Stacks", 1, {1L}, "the tracks of 1 Track Stack"},
        {"fr", "%lld stack(s) by library", 1, {1LL}, "1 pile par bibliothèque"},
        {"en", "%lld stack(s) by library", 12, {12LL}, "12 stacks by library"},
        {"es", "%lld selected", -1, {-1LL}, "-1 seleccionados"},
        {"en", "Create %lld Track%@", 1, {1LL, QString()}, "Create 1 Track"},
        {"fr", "Create %lld Track%@", 1, {1LL, QString()}, "Créer 1 piste"},
        {"es", "%lld patch%@ selected", 3, {3LL, QStringLiteral("es")}, "3 patches seleccionados"},
        {"fr",
         "%ld track(s) renamed, %ld already named kept.",
         2,
         {2L, 1L},
         "2 pistes renommées\u00a0; déjà nommées et gardées\u00a0: 1."},
        {"en",
         "%ld tracks read, %ld without complete delays.",
         1,
         {1L, 0L},
         "1 track read, 0 without complete delays."},
        {"fr",
         "%ld tracks read, %ld without complete delays.",
         1,
         {1L, 1L},
         "1 piste lue, 1 sans délais complets."},
        // The noun agrees with the total, as each language says it.
        {"en", "%lld of %lld effects active", 1, {1LL, 1LL}, "1 of 1 effect active"},
        {"en", "%lld of %lld effects active", 3, {1LL, 3LL}, "1 of 3 effects active"},
        {"fr", "%lld of %lld effects active", 1, {1LL, 1LL}, "1 sur 1 effet actif"},
        {"fr", "%lld of %lld effects active", 3, {2LL, 3LL}, "2 sur 3 effets actifs"},
        {"es", "%lld of %lld effects active", 1, {1LL, 1LL}, "1 de 1 efecto activo"},
        {"es", "%lld of %lld effects active", 3, {1LL, 3LL}, "1 de 3 efectos activos"},
        // A text without plural forms, or in no table, is looked up as usual.
        {"fr", "Current: %@", 1, {QStringLiteral("x")}, "Actuel\u00a0: x"},
        {"es", "Not in any table %ld", 1, {1L}, "Not in any table 1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.lang) + " " + r.key + " " + std::to_string(r.count));
        setLanguage(r.lang);
        EXPECT_EQ(trCountWith(QString::fromUtf8(r.key), r.count, r.args), QString::fromUtf8(r.expected));
    }
    // With the same key, number and language, trCountWith gives "Créer 1 patch" in the rows above.
    // tr does not look at the value of its arguments, so a text whose noun depends on a number has
    // to go through the counting function.
    setLanguage("fr");
    EXPECT_EQ(tr("Create %ld patches", 1L), QStringLiteral("Créer 1 patchs"))
        << "tr alone takes the other form";
}

// The number of decimals is fixed, so 2.0 with two decimals keeps its zeros as "2.00". French and
// Spanish write a comma, no language here groups the thousands, and an absent setting reads as
// English.
TEST_F(TextsTest, ADecimalIsWrittenInTheUILanguage) {
    const struct {
        const char* lang;
        double value;
        int decimals;
        const char* expected;
    } rows[] = {
        {"en", 0.3, 1, "0.3"},       {"fr", 0.3, 1, "0,3"},       {"es", 41.87, 2, "41,87"},
        {"en", 1234.5, 1, "1234.5"}, {"fr", 1234.5, 1, "1234,5"}, {nullptr, 2.0, 2, "2.00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lang ? r.lang : "(absent)");
        setLanguage(r.lang);
        EXPECT_EQ(decimal(r.value, r.decimals), QString::fromUtf8(r.expected));
    }
}

// Order, linking words and capitals all change with the language: the month comes first with a
// capital in English, and after the day in lower case in French and Spanish, where Spanish adds
// "de" twice. The day has no leading zero, as 1 February shows.
TEST_F(TextsTest, ADayIsWrittenInTheUILanguage) {
    const struct {
        const char* lang;
        QDate day;
        const char* expected;
    } rows[] = {
        {"en", QDate(2026, 11, 13), "November 13, 2026"},
        {"fr", QDate(2026, 11, 13), "13 novembre 2026"},
        {"es", QDate(2026, 11, 13), "13 de noviembre de 2026"},
        {"fr", QDate(2027, 2, 1), "1 février 2027"},
        {nullptr, QDate(2027, 2, 1), "February 1, 2027"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lang ? r.lang : "(absent)");
        setLanguage(r.lang);
        EXPECT_EQ(dayText(r.day), QString::fromUtf8(r.expected));
    }
}

// A French or Spanish text that reads as the English one (or a Spanish one as the French one) is a
// word the languages share, not a text left untranslated.
TEST_F(TextsTest, NoTextIsLeftInAnotherLanguage) {
    // These are table values and not keys, compared exactly, which is why "bounces" and "Bounces"
    // both appear. Each plural form is looked up by itself, so "%lld plugin" and "%lld plugins"
    // need an entry each. Add a text here only when both languages really write it the same way.
    const QSet<QString> shared{
        "Action",
        "ACTION",
        "Articulation",
        "Articulations",
        "bounces",
        "Bounces",
        "COLOR",
        "Cycle",
        "%lld patch",
        "%lld patches",
        "%lld plugin",
        "%lld plugins",
        "plugin: %@",
        "General",
        "Instrument",
        "Macro",
        "Macro (%lld)",
        "＋ Macro",
        "Pads",
        "PATCH",
        "Patches",
        "plugin",
        "Plugins",
        "SECTION",
        "Tarnly",
        "Velmor",
        "VelmorTarnly · %@ · %@",
        "≈ %ld min",
        "%@ · %ld articulation",
        "%@ · %ld articulations",
        "%lld action",
        "%lld actions",
    };
    QMap<QString, QJsonObject> tables;
    for (const char* lang : {"en", "fr", "es"}) {
        QFile file(QStringLiteral(":/localisation/%1.json").arg(QString::fromLatin1(lang)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << lang;
        tables[QString::fromLatin1(lang)] = QJsonDocument::fromJson(file.readAll()).object();
    }
    // Brings both kinds of entry to a list: a plain text becomes one string, and an entry with
    // plural forms becomes "one" followed by "other", so that equal positions can be compared.
    auto forms = [](const QJsonValue& value) {
        if (!value.isObject()) return QStringList{value.toString()};
        return QStringList{value[QLatin1String("one")].toString(), value[QLatin1String("other")].toString()};
    };
    // Only texts with at least three letters in a row count as words. The format codes are taken
    // out first, since the letters of "%lld" would pass for a word: "%lld ms" leaves " ms", too
    // short to be reported when two languages share it.
    const QRegularExpression word(QStringLiteral("[A-Za-zÀ-ÿ]{3}"));
    // Matches %@, %d, %ld, %lld and decimals such as %.1f, each with an optional position such as
    // the "1$" in "%1$@".
    const QRegularExpression code(QStringLiteral("%(?:\\d\\$)?(?:@|l{0,2}d|\\.\\d?f)"));
    const struct {
        const char* lang;
        const char* other;
    } pairs[] = {{"fr", "en"}, {"es", "en"}, {"es", "fr"}};
    for (const auto& pair : pairs) {
        const QJsonObject& table = tables[QString::fromLatin1(pair.lang)];
        const QJsonObject& other = tables[QString::fromLatin1(pair.other)];
        for (auto e = table.begin(); e != table.end(); ++e) {
            // A key without an English entry is English as written.
            const QJsonValue theirs = other.contains(e.key()) ? other.value(e.key()) : QJsonValue(e.key());
            // The English fallback above would be no French text, so a key missing from the French
            // table is skipped here. The Spanish and English pair has already compared that
            // Spanish text.
            if (QByteArray(pair.other) == "fr" && !other.contains(e.key())) continue;
            const QStringList mine = forms(e.value());
            const QStringList them = forms(theirs);
            // Stops at the shorter list: when one language has plural forms and the other a plain
            // text, only the "one" form is compared with it.
            for (qsizetype i = 0; i < mine.size() && i < them.size(); ++i) {
                // remove() changes the string it is called on, so it works on a copy and the
                // untouched text is still there for the lookup in the shared list.
                if (mine[i] != them[i] || !QString(mine[i]).remove(code).contains(word)) continue;
                EXPECT_TRUE(shared.contains(mine[i]))
                    << pair.lang << " reads as " << pair.other << ": " << mine[i].toStdString();
            }
        }
    }
}

// French puts a no-break space before its colons and the like; English and Spanish put none.
TEST_F(TextsTest, SpacesBeforePunctuationFollowTheLanguage) {
    // Each pattern describes what is wrong in its language. English and Spanish reject a plain,
    // no-break or narrow no-break space before the signs, and Spanish also rejects one just inside
    // « ». French rejects only the plain space, where a line could break: "Actuel :" passes when
    // its space is U+00A0.
    const struct {
        const char* lang;
        const char* wrong;
    } rules[] = {
        {"en", "[ \u00a0\u202f][:;!?]"},
        {"es", "[ \u00a0\u202f][:;!?»]|«[ \u00a0\u202f]"},
        {"fr", "\\w [:;!?»]|« "},
    };
    for (const auto& rule : rules) {
        QFile file(QStringLiteral(":/localisation/%1.json").arg(QString::fromLatin1(rule.lang)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << rule.lang;
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        const QRegularExpression wrong(QString::fromUtf8(rule.wrong));
        for (auto e = table.begin(); e != table.end(); ++e) {
            // Both plural forms are checked, since a wrong space may stand in just one of them.
            const QStringList texts = e.value().isObject()
                                          ? QStringList{e.value()[QLatin1String("one")].toString(),
                                                        e.value()[QLatin1String("other")].toString()}
                                          : QStringList{e.value().toString()};
            for (const QString& text : texts)
                EXPECT_FALSE(text.contains(wrong)) << rule.lang << ": " << text.toStdString();
        }
    }
}

// A text with plural forms has them in every table, each with the key's format codes.
TEST_F(TextsTest, PluralFormsAreCompleteInEveryTable) {
    const QRegularExpression code(QStringLiteral("%(?:\\d\\$)?(?:@|l{0,2}d|\\.\\d?f)"));
    // Lists the codes of a text without their positions and sorted, so a translation may reorder
    // its arguments: "%2$@ %1$ld" and "%ld %@" both give "%@" and "%ld". The type still counts,
    // and %ld does not equal %lld.
    auto codes = [&](const QString& text) {
        QStringList found;
        for (auto m = code.globalMatch(text); m.hasNext();)
            found.append(m.next().captured().remove(QRegularExpression(QStringLiteral("\\d\\$"))));
        found.sort();
        return found;
    };
    QMap<QString, QJsonObject> tables;
    // Collects the keys that have plural forms in at least one table, so that forms added in a
    // single language are then required in the others.
    QSet<QString> pluralKeys;
    for (const char* lang : {"en", "fr", "es"}) {
        QFile file(QStringLiteral(":/localisation/%1.json").arg(QString::fromLatin1(lang)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << lang;
        tables[QString::fromLatin1(lang)] = QJsonDocument::fromJson(file.readAll()).object();
        for (auto e = tables[QString::fromLatin1(lang)].begin(); e != tables[QString::fromLatin1(lang)].end();
             ++e)
            if (e.value().isObject()) pluralKeys.insert(e.key());
    }
    // With no key at all the loop below would pass without checking anything.
    EXPECT_FALSE(pluralKeys.isEmpty());
    // A key may carry its English word ending as an argument ("Track%@"); another language's forms
    // spell their endings out and leave that argument unused.
    const QRegularExpression ending(QStringLiteral("\\w%@"));
    for (const QString& key : pluralKeys) {
        for (auto t = tables.cbegin(); t != tables.cend(); ++t) {
            SCOPED_TRACE((t.key() + QStringLiteral(" ") + key).toStdString());
            // English spells such a text with its argument alone.
            if (t.key() == QLatin1String("en") && key.contains(ending) && !t.value().value(key).isObject())
                continue;
            // A key that is missing or holds a plain text gives an empty object here, so the next
            // line fails for it as it does for an entry with only one of the two forms.
            const QJsonObject forms = t.value().value(key).toObject();
            ASSERT_TRUE(forms.contains(QLatin1String("one")) && forms.contains(QLatin1String("other")));
            // "Create %lld Track%@" holds %@ and %lld. In French and Spanish the ending's %@ is
            // dropped and each form must hold %lld alone. removeOne takes out a single %@, so
            // another one in the same key would still be required.
            QStringList expected = codes(key);
            if (key.contains(ending) && t.key() != QLatin1String("en"))
                expected.removeOne(QStringLiteral("%@"));
            EXPECT_EQ(codes(forms.value(QLatin1String("one")).toString()), expected);
            EXPECT_EQ(codes(forms.value(QLatin1String("other")).toString()), expected);
        }
    }
}
