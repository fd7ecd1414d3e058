/*
 * Copies registry rows and the promotion dates into globals. Each key list of the header becomes a
 * KeyList, built once, that keeps one prepared SELECT text and, for each key, the address of the
 * global to fill; load() runs it and writes through those addresses. GetPrnPointSetup must read
 * the SleDate row first, because the active flag and the period text are computed from the globals
 * that this row fills.
 */
#include "foundation/untGetSetup5.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untRegistry.h"
#include "foundation/untStrings.h"

#include <QHash>

#include <variant>
#include <vector>

namespace {

enum class Kind { Int, Char, CharCur, IntCur };

struct Setup5Key {
    const char16_t* key;
    Kind kind;
    // The pointer type has to match kind: int* for Int, QString* for Char, Currency* for both
    // money kinds. A mismatch compiles, but std::get in load() then throws
    // std::bad_variant_access.
    std::variant<int*, QString*, Currency*> global;
};

// One list of keys read by one statement: "RegKey IN (?, ...)" returns the row of every key
// that exists, which is what one "RegKey = ?" read per key would find.
class KeyList {
public:
    explicit KeyList(std::vector<Setup5Key> keys) : keys_(std::move(keys))
    {
        QString marks;
        // Marks and values grow together, so the n-th placeholder binds the n-th key; two keys
        // give "IN (?, ?)". The index leads from a key's text back to its position, since SQL
        // promises no row order here.
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const QString key = QString::fromUtf16(keys_[i].key);
            index_.insert(key, static_cast<int>(i));
            values_.push_back(key);
            marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        }
        sql_ = QStringLiteral("SELECT RegKey, RegInt, RegChar FROM ") + RegTableName(0) +
               QStringLiteral(" WHERE RegKey IN (") + marks + u')';
    }

    void load() const
    {
        struct Found {
            bool found = false;
            int regInt = 0;
            QString regChar;
        };
        // Rows are collected here before any global is touched, so an error thrown by the read
        // leaves all of them at their previous values. If a key had several rows, the last one
        // read would win.
        std::vector<Found> found(keys_.size());
        DbReadRows(goRs5, goMainConn, sql_, values_, [&](const db::Recordset& rs) {
            const auto it = index_.constFind(rs.value(u"RegKey").toString());
            if (it == index_.constEnd())
                return;
            Found& f = found[static_cast<std::size_t>(*it)];
            f.found = true;
            f.regInt = FieldLng(rs.value(u"RegInt"));
            f.regChar = FieldStr(rs.value(u"RegChar"));
        });
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const Setup5Key& k = keys_[i];
            const Found& f = found[i];  // a missing key reads 0 or empty
            switch (k.kind) {
            case Kind::Int:
                *std::get<int*>(k.global) = f.regInt;
                break;
            case Kind::Char:
                *std::get<QString*>(k.global) = f.regChar;
                break;
            case Kind::CharCur:
                *std::get<Currency*>(k.global) = StrToCur(f.regChar);
                break;
            case Kind::IntCur:
                *std::get<Currency*>(k.global) = Currency(f.regInt);
                break;
            }
        }
    }

private:
    std::vector<Setup5Key> keys_;
    QHash<QString, int> index_;
    QVariantList values_;
    QString sql_;
};

// The global's name is also the RegKey text: (Int, PosCardCnt) becomes Setup5Key{u"PosCardCnt",
// Kind::Int, &PosCardCnt}. Renaming a global therefore changes which row is read.
#define KORVANE_SETUP5_ROW(kind, key) Setup5Key{u"" #key, Kind::kind, &key},

const KeyList& posSetupKeys()
{
    static const KeyList list(std::vector<Setup5Key>{KORVANE_POS_SETUP_KEYS(KORVANE_SETUP5_ROW)});
    return list;
}

const KeyList& prnPointKeys()
{
    static const KeyList list(std::vector<Setup5Key>{KORVANE_PRN_POINT_KEYS(KORVANE_SETUP5_ROW)});
    return list;
}

#undef KORVANE_SETUP5_ROW

}  // namespace

void GetPosSetup() { posSetupKeys().load(); }

int GetPosCardTaxSelt()
{
    // Unlike the lists, this read uses goMainRs, by way of GetRegInt.
    const int value = GetRegInt(QStringLiteral("PosCardTaxSelt"), 0);
    return value < 0 || value > 2 ? 0 : value;
}

void GetSleDateSetup()
{
    DbReadRows(goRs5, goMainConn,
               QStringLiteral("SELECT SldSaleSel, SldStDate, SldEdDate FROM SleDate WHERE SldNo = 1 ORDER BY SldNo"),
               {}, [](const db::Recordset& rs) {
                   giSldSaleSel = FieldLng(rs.value(u"SldSaleSel"));
                   gsSldStDate = FieldStr(rs.value(u"SldStDate"));
                   gsSldEdDate = FieldStr(rs.value(u"SldEdDate"));
               });
}

void GetPrnPointSetup()
{
    GetSleDateSetup();
    const int start = StrToInt0(gsSldStDate);
    const int end = StrToInt0(gsSldEdDate);
    const int work = StrToInt0(gsWorkDate);
    // Dates in YYYYMMDD form compare correctly as plain numbers. An end date that reads 0 keeps
    // the promotion off for any positive work date.
    giPromoActive = giSldSaleSel != 9 && start <= work && work <= end ? 1 : 0;
    gsPromoPeriod = start == 0 && end == 0 ? QString() : Date8To10(gsSldStDate) + u'~' + Date8To10(gsSldEdDate);
    prnPointKeys().load();
}

int GetSetup5Int(const QString& key, int flag) { return ReadRegInt(goRs5, key, flag); }

QString GetSetup5Char(const QString& key, int flag) { return ReadRegChar(goRs5, key, flag); }
