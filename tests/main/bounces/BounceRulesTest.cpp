/*
 * Decides from paths alone whether a file counts as a bounce, looking at its extension, the
 * folders it lies in, a hidden name, and the naming rules. The naming rules also take the source
 * that reported the file, the open project and the watched folder. The tests pass literal paths
 * and create no files, so these paths need not exist. They share no state and can run in any
 * order.
 */
#include "bounces/BounceRules.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// What follows the last dot of the file's own name decides. "mix.wav.tmp" ends in tmp,
// "folder.wav/mix" has its dot in a folder, and "wav" has no dot, so all three are refused.
TEST(BounceRules, ExtensionIsOneOfTheAudioTypesInAnyCase) {
    const struct {
        const char* path;
        bool accepted;
    } rows[] = {
        {"/h/Song/Bounces/MIX.WAV", true},
        {"/h/Song/Bounces/.mix.wav", true}, // hidden: refused later
        {"/h/mix.aifc", false},
        {"/h/mix.ogg", false},
        {"/h/mix.aif", true},
        {"/h/mix.AIFF", true},
        {"/h/mix.mp3", true},
        {"/h/mix.m4a", true},
        {"/h/mix.caf", true},
        {"/h/mix.Flac", true},
        {"/h/mix.wav.tmp", false},
        {"/h/wav", false},
        {"/h/folder.wav/mix", false},
        {"/h/mix.", false},
        {"", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(BounceRules::extensionAcceptee(QString::fromUtf8(r.path)), r.accepted);
    }
}

TEST(BounceRules, LogicsOwnFilesLibrariesAndTheTrashAreExcluded) {
    const struct {
        const char* path;
        bool excluded;
    } rows[] = {
        {"/h/Song/Audio Files/Take 1.wav", true},
        {"/h/Song/Freeze Files.nosync/Strings.aif", true},
        {"/h/Song.logicx/Alternatives/000/mix.wav", true},
        {"/h/Library/Caches/mix.wav", true},
        {"/h/.Trash/mix.wav", true},
        {"/h/.Trashes/mix.wav", true},
        {"/h/Song/Undo Files/mix.wav", true},
        {"/h/Song/Bounces/.tmp/mix.wav", true},
        {"/h/Song/Bounces/.tmpX/mix.wav", true},
        // Compared with case.
        {"/h/Song/audio files/mix.wav", false},
        {"/h/library/mix.wav", false},
        {"/h/Song/Bounces/mix.wav", false},
        {"/h/Desktop/mix.wav", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(BounceRules::excludedPath(QString::fromUtf8(r.path)), r.excluded);
    }
    // Only the file's own name is looked at here, so a dot on a parent folder does not count.
    EXPECT_TRUE(BounceRules::cache(QStringLiteral("/h/Bounces/.mix.wav")));
    EXPECT_FALSE(BounceRules::cache(QStringLiteral("/h/.hidden/mix.wav")));
}

// One rule that holds is enough. The folder rule needs the whole folder name, and the
// watched-folder rule needs both a direct child and the source that reports that folder.
TEST(BounceRules, NameRulesAdmitBouncesFoldersProjectNamesAndTheWatchedFolder) {
    const QString song = QStringLiteral("/h/Music/My Song.logicx");
    const QString watched = QStringLiteral("/h/Music");
    const struct {
        const char* why;
        const char* path;
        BounceSource source;
        bool withProject;
        bool passes;
    } rows[] = {
        {"prefix rule, case ignored", "/h/Desktop/my song final.wav", BounceSource::spotlight, true, true},
        {"no rule holds", "/h/Desktop/final.wav", BounceSource::spotlight, true, false},
        {"folder rule, case ignored", "/h/Desktop/BOUNCES/final.wav", BounceSource::spotlight, true, true},
        {"folder rule without project", "/h/Desktop/Bounces/final.wav", BounceSource::spotlight, false, true},
        {"no project: no prefix rule", "/h/Desktop/my song final.wav", BounceSource::spotlight, false, false},
        {"directly in the watched folder", "/h/Music/final.wav", BounceSource::projet, true, true},
        {"watched folder, reported by the search", "/h/Music/final.wav", BounceSource::spotlight, true,
         false},
        {"below the watched folder", "/h/Music/Mixes/final.wav", BounceSource::projet, true, false},
        {"a folder named like bounces", "/h/Desktop/Bounces old/final.wav", BounceSource::spotlight, true,
         false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        const std::optional<QString> projet = r.withProject ? std::optional(song) : std::nullopt;
        const std::optional<QString> dossier = r.withProject ? std::optional(watched) : std::nullopt;
        EXPECT_EQ(BounceRules::matchesNamingRules(QString::fromUtf8(r.path), r.source, projet, dossier),
                  r.passes);
    }
    // Only the final ".logicx" is cut, so earlier dots stay. Without a project the name is empty,
    // and since every file name starts with an empty string, the prefix rule has to be off then.
    EXPECT_EQ(BounceRules::projectNameOf(QStringLiteral("/h/My.Song.logicx")), QStringLiteral("My.Song"));
    EXPECT_EQ(BounceRules::projectNameOf(std::nullopt), QString());
}

} // namespace
} // namespace vl
