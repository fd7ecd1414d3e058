/*
 * Checks how the machine settings travel between their global variables and the settings file.
 * KORVANE_MACHINE_SETTINGS is expanded into a table of names and pointers to the live globals, so
 * the tests can fill, clear and compare the whole list in loops. SaveSetup writes the globals
 * under KibPanme and KibPosSet; LoadSetup reads them back, supplies defaults for some and
 * unscrambles the two connection texts. Since the globals and the file outlive a single test, the
 * fixture removes the file before each one and clears the globals before and after.
 */
#include "foundation/untSetup.h"

#include "foundation/untCommons.h"
#include "platform/SettingsFile.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every machine-setting global back to 0 or empty.
// Every machine-setting global by name, in list order.
struct Global {
    QString name;
    // Points at the live global and owns nothing; the pointer type held also tells whether the
    // setting is a number or a text.
    std::variant<int*, QString*> ptr;
    bool isInt() const { return std::holds_alternative<int*>(ptr); }
    // The value as the file would hold it in plain text.
    QString text() const { return isInt() ? QString::number(*std::get<int*>(ptr)) : *std::get<QString*>(ptr); }
    void clear() const
    {
        if (isInt())
            *std::get<int*>(ptr) = 0;
        else
            std::get<QString*>(ptr)->clear();
    }
};

const std::vector<Global>& globals()
{
// For giSetVan this yields Global{u"giSetVan", &giSetVan}, with the comma that separates the
// entries. The kind is ignored because the type of the address already selects the variant's
// alternative.
#define KORVANE_GLOBAL(kind, name) Global{QStringLiteral(#name), &name},
    static const std::vector<Global> all{KORVANE_MACHINE_SETTINGS(KORVANE_GLOBAL)};
#undef KORVANE_GLOBAL
    return all;
}

// Throws on an unknown name, so a misspelt entry in a case table fails its test. The reference
// stays valid because the list is static.
const Global& global(const QString& name)
{
    for (const Global& g : globals())
        if (g.name == name)
            return g;
    throw std::invalid_argument("no such setting");
}

void clearMachineSettings()
{
    for (const Global& g : globals())
        g.clear();
    // Not part of the settings list, so the loop above does not reach it.
    giTrsPrsNow = 0;
}

class untSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(platform::settingsFilePath(KibPanme));
        clearMachineSettings();
    }
    void TearDown() override { clearMachineSettings(); }
};

}  // namespace

TEST_F(untSetup, ListHoldsTheThirtyNineSettingsOnce)
{
    QStringList names;
    for (const Global& g : globals())
        names << g.name;
    EXPECT_EQ(names.size(), 39);
    // removeDuplicates returns how many entries it took out, so 0 means that no name occurs twice.
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_EQ(names.first(), u"giSetKibHome");
    EXPECT_EQ(names.last(), u"giSetTrsPrs");
}

TEST_F(untSetup, MissingFileLoadsTheDefaultsAndCreatesNothing)
{
    // Stale values, to show that loading overwrites what is there even when no file exists.
    giSetVan = 9;
    gsSetMainDB = u"stale"_s;
    giSetTrsPrs = 4;
    LoadSetup();
    EXPECT_FALSE(QFileInfo::exists(platform::settingsFilePath(KibPanme)));

    EXPECT_EQ(giSetPosNo, 1);
    EXPECT_EQ(gsSetScan, u"9600,N,8,1");
    EXPECT_EQ(giSetScanPort, 1);
    EXPECT_EQ(giSetSignPortNo, 3);
    EXPECT_EQ(gsSetPrnPort, u"LPT1");
    EXPECT_EQ(giSetCoinPortNo, 2);
    EXPECT_EQ(giBadalPrintSu, 2);
    EXPECT_EQ(giSetOiPrnSu, 2);
    EXPECT_TRUE(gsSetMainDB.isEmpty());
    EXPECT_TRUE(gsSetPosDB.isEmpty());
    EXPECT_EQ(giTrsPrsNow, 0);
    // Everything else 0 or empty.
    const QStringList defaulted{u"giSetPosNo"_s,   u"gsSetScan"_s,       u"giSetScanPort"_s,  u"giSetSignPortNo"_s,
                                u"gsSetPrnPort"_s, u"giSetCoinPortNo"_s, u"giBadalPrintSu"_s, u"giSetOiPrnSu"_s};
    // Looping over the full list means that a setting added later is expected to load as 0 or
    // empty unless it is named above.
    for (const Global& g : globals()) {
        if (!defaulted.contains(g.name)) {
            EXPECT_EQ(g.text(), g.isInt() ? u"0"_s : QString()) << qPrintable(g.name);
        }
    }
}

TEST_F(untSetup, StoredTextsReadTolerantlyWithTheirDefaults)
{
    struct Case {
        const char* name;
        const char* stored;
        int expected;
    };
    // Numbers are read leniently: outer blanks are ignored, "2.9" gives 2, "TRUE" gives 1 and
    // "abc" gives 0. Where a default exists, 0 or unreadable text falls back to it. giBadalPrintSu
    // takes 1 to 3, so 4 becomes 2, and a giSetOiPrnSu of -1 becomes 2 as well.
    const Case cases[] = {
        {"giSetVan", "3 ", 3},       {"giSetVanDan", "abc", 0},   {"giSetPrint", " 5", 5},
        {"giSetKey", "2.9", 2},      {"giSetDisp", "TRUE", 1},    {"giSetPosNo", "0", 1},
        {"giSetPosNo", "", 1},       {"giSetPosNo", "7", 7},      {"giSetScanPort", "x", 1},
        {"giSetSignPortNo", "4", 4}, {"giSetCoinPortNo", "0", 2}, {"giBadalPrintSu", "0", 2},
        {"giBadalPrintSu", "4", 2},  {"giBadalPrintSu", "3", 3},  {"giBadalPrintSu", "1", 1},
        {"giSetOiPrnSu", "-1", 2},   {"giSetOiPrnSu", "3", 3},    {"giSetTrsPrs", "3", 3},
    };
    for (const Case& c : cases) {
        // Starting each case without a file keeps the value stored by the previous case from being
        // loaded too.
        QFile::remove(platform::settingsFilePath(KibPanme));
        SaveSetting(KibPanme, KibPosSet, QString::fromUtf8(c.name), QString::fromUtf8(c.stored));
        LoadSetup();
        EXPECT_EQ(*std::get<int*>(global(QString::fromUtf8(c.name)).ptr), c.expected)
            << c.name << " stored as \"" << c.stored << '"';
    }
    EXPECT_EQ(giTrsPrsNow, 3);  // copied from giSetTrsPrs at loading

    // Texts come back verbatim (blanks, commas, semicolons, Korean); only empty ones get defaults.
    SaveSetting(KibPanme, KibPosSet, u"gsSetScan"_s, u"19200,E,7,1"_s);
    SaveSetting(KibPanme, KibPosSet, u"gsSetPrnPort"_s, u" COM3 "_s);
    SaveSetting(KibPanme, KibPosSet, u"gsSaupNo"_s, u"123;45=6 한글"_s);
    LoadSetup();
    EXPECT_EQ(gsSetScan, u"19200,E,7,1");
    EXPECT_EQ(gsSetPrnPort, u" COM3 ");
    EXPECT_EQ(gsSaupNo, u"123;45=6 한글");
}

TEST_F(untSetup, GetSettingNeverCreatesSaveSettingDoesAndNamesIgnoreCase)
{
    const QString path = platform::settingsFilePath(KibPanme);
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"giSetVan"_s), u"");
    EXPECT_FALSE(QFileInfo::exists(path));
    SaveSetting(KibPanme, KibPosSet, u"giSetVan"_s, u"10"_s);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"GISETVAN"_s), u"10");
    // The same name in another section is a separate value, here one that was never stored.
    EXPECT_EQ(GetSetting(KibPanme, u"OtherSection"_s, u"giSetVan"_s), u"");
    // A value another program wrote between two reads is seen at once (nothing cached).
    platform::SaveSettingValue(KibPanme, KibPosSet, u"giSetVan"_s, u"4"_s);
    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"giSetVan"_s), u"4");
}

TEST_F(untSetup, SaveAndLoadRoundTripKeepsConnectionTextsScrambledInTheFile)
{
    // The password holds both ";" and "=", the separators of the text itself, and must still come
    // back unchanged.
    const QString mainText = u"server=192.168.0.10:5432;driver={PostgreSQL};uid=pos;pwd=p;w=d;database=shop"_s;
    const QString posText = u"server=;driver={SQLite};uid=;pwd=;database=/home/계산대/pos.db"_s;
    // Distinct values for every setting (inside the ranges that have defaults).
    int n = 0;
    for (const Global& g : globals()) {
        // The remainder keeps numbers within 1 to 3, a range in which loading replaces nothing by
        // a default.
        if (g.isInt())
            *std::get<int*>(g.ptr) = 1 + (n++ % 3);
        else
            *std::get<QString*>(g.ptr) = g.name + QStringLiteral(" value, ;=\"%1\" 값").arg(n++);
    }
    gsSetMainDB = mainText;
    gsSetPosDB = posText;
    giSetPosNo = 0;    // saved as "0", loaded as 1
    giTrsPrsNow = 99;  // not saved
    SaveSetup();

    EXPECT_EQ(GetSetting(KibPanme, KibPosSet, u"giSetPosNo"_s), u"0");
    EXPECT_FALSE(platform::settingNames(KibPanme, KibPosSet).contains(u"giTrsPrsNow"_s, Qt::CaseInsensitive));
    for (const QString& name : {u"gsSetMainDB"_s, u"gsSetPosDB"_s}) {
        const QString stored = GetSetting(KibPanme, KibPosSet, name);
        // An empty text would pass the digit loop below without a single check.
        ASSERT_FALSE(stored.isEmpty());
        for (const QChar c : stored)
            ASSERT_TRUE(c >= u'0' && c <= u'9') << qPrintable(name) << ": " << qPrintable(stored);
    }
    QFile f(platform::settingsFilePath(KibPanme));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString file = QString::fromUtf8(f.readAll());
    // Looks at the raw file, so a connection text written in the clear anywhere in it would be
    // found.
    EXPECT_FALSE(file.contains(u"database=shop"));
    EXPECT_FALSE(file.contains(u"pos.db"));

    // Load into cleared globals and compare with what was saved.
    QStringList saved;
    for (const Global& g : globals())
        saved << g.text();
    // Cleared in between, so a matching value can come from the file alone.
    clearMachineSettings();
    LoadSetup();
    for (std::size_t i = 0; i < globals().size(); ++i) {
        const Global& g = globals()[i];
        // giSetPosNo is the one exception: it was saved as "0" and loads as its default 1.
        EXPECT_EQ(g.text(), g.name == u"giSetPosNo" ? u"1"_s : saved[static_cast<qsizetype>(i)]) << qPrintable(g.name);
    }
    EXPECT_EQ(gsSetMainDB, mainText);
    EXPECT_EQ(gsSetPosDB, posText);
    EXPECT_EQ(giTrsPrsNow, giSetTrsPrs);
}

TEST_F(untSetup, LoadDbSetupClearsBothFirst)
{
    SaveSetting(KibPanme, KibPosSet, u"gsSetMainDB"_s,
                ScrambleText(u"server=;driver={SQLite};uid=;pwd=;database=/m.db"_s));
    // Nothing is stored for this setting, so the old text goes away only if loading clears it
    // first.
    gsSetPosDB = u"left over"_s;
    LoadDbSetup();
    EXPECT_EQ(gsSetMainDB, u"server=;driver={SQLite};uid=;pwd=;database=/m.db");
    EXPECT_TRUE(gsSetPosDB.isEmpty());
}
