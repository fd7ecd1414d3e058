// A catch block that goes on after an error leaves a trace of what it caught.

#include "platform/CaughtError.h"

#include "platform/AgentLink.h"
#include "platform/Currency.h"
#include "platform/db/Connection.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// logCaughtError gets only the prefix "saving", so it has to find the error itself, from the
// exception being handled. The three cases cover a standard exception, a DbError with Korean text,
// and a thrown int that carries no text at all.
TEST(CaughtError, LogsWhatWasCaught)
{
    const struct {
        const char* kind;
        std::function<void()> raise;
        QString logged;
    } cases[] = {
        {"standard error", [] { throw std::runtime_error("disk full"); }, QStringLiteral("saving: disk full")},
        {"database error", [] { throw db::DbError(QStringLiteral("연결 실패")); }, QStringLiteral("saving: 연결 실패")},
        {"anything else", [] { throw 42; }, QStringLiteral("saving: an error of unknown kind")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        testsupport::LogCapture log;
        try {
            // If nothing were thrown here, the log would stay empty and the comparison below would
            // fail.
            c.raise();
        } catch (...) {
            platform::logCaughtError("saving");
        }
        // Compares the whole list, so a second message fails the case just as a missing one does.
        EXPECT_EQ(log.messages(), QStringList{c.logged});
    }
}

// What the cashier reads names what failed, in Korean; the error's own text never reaches it
// unless it already is a message for the cashier.
TEST(CaughtError, CashierTextNamesWhatFailedWithoutTheErrorsOwnText)
{
    // Passes through unchanged from both a DbError and a runtime_error. Its form alone is not
    // enough: the cases with "DBD" and "PanChit" also start with "* " and end with " !", yet a
    // fixed text replaces them.
    const QString ownText = QStringLiteral("* 현금영수증 기록 확인불가 : 온라인 연결 후 처리됩니다 !");
    // An extended SQLite code keeps the primary code in its low byte: 262 = 256 + 6, and 6 is
    // "locked". Read the same way, 10245 = 40 * 256 + 5 would give 5, "busy", but its five
    // characters make it a server state, so the general database text is expected.
    const struct {
        const char* kind;
        std::function<void()> raise;
        QString shown;
    } cases[] = {
        {"database error", [] { throw db::DbError(QStringLiteral("syntax error [SELECT * FROM x]")); },
         platform::kDatabaseErrorText},
        {"Korean driver text", [] { throw db::DbError(QStringLiteral("오류: \"x\" 릴레이션 없음")); },
         platform::kDatabaseErrorText},
        {"commit of unknown outcome",
         [] { throw db::DbError(QStringLiteral("link lost"), {}, db::DbError::Kind::UnknownOutcome); },
         platform::kDatabaseLinkLostText},
        {"SQLite database locked elsewhere",
         [] { throw db::DbError(QStringLiteral("database is locked"), QStringLiteral("5")); },
         platform::kDatabaseBusyText},
        {"SQLite table locked (extended code)",
         [] { throw db::DbError(QStringLiteral("database table is locked"), QStringLiteral("262")); },
         platform::kDatabaseBusyText},
        {"five-character state, never a SQLite code",
         [] { throw db::DbError(QStringLiteral("serialization failure"), QStringLiteral("10245")); },
         platform::kDatabaseErrorText},
        {"server silent past the deadline",
         [] {
             throw db::DbError(QStringLiteral("the server gave no answer within 120000 ms"), QStringLiteral("08006"));
         },
         platform::kDatabaseNoAnswerText},
        {"server silent at the connect",
         [] {
             // No state is passed here, unlike the case above, so the timeout has to be recognized
             // from the message.
             throw db::DbError(QStringLiteral("cannot connect to h/shop: timeout expired QPSQL: Unable to connect"));
         },
         platform::kDatabaseNoAnswerText},
        {"database error with the cashier's text", [&ownText] { throw db::DbError(ownText); }, ownText},
        {"the cashier's text naming the main database",
         [] {
             // The Latin letters "DB" may stand in a text for the cashier; "DBD" in the next case
             // may not.
             throw db::DbError(
                 QStringLiteral("* 메인DB에서 이 계산대의 판매전표를 찾을 수 없습니다 : 작업을 취소합니다 !"));
         },
         QStringLiteral("* 메인DB에서 이 계산대의 판매전표를 찾을 수 없습니다 : 작업을 취소합니다 !")},
        {"driver text naming a database", [] { throw db::DbError(QStringLiteral("* DBD 오류 !")); },
         platform::kDatabaseErrorText},
        {"cashier's text naming a table", [] { throw std::runtime_error("* PanChit 오류 !"); },
         platform::kProgramErrorText},
        {"agent", [] { throw platform::AgentError("agent does not answer in time"); }, platform::kTerminalErrorText},
        {"money", [] { throw CurrencyOverflow(); }, platform::kAmountErrorText},
        {"memory", [] { throw std::bad_alloc(); }, platform::kMemoryErrorText},
        {"logic", [] { throw std::out_of_range("sale line out of range"); }, platform::kProgramErrorText},
        {"standard error with the cashier's text", [&ownText] { throw std::runtime_error(ownText.toStdString()); },
         ownText},
        {"anything else", [] { throw 42; }, platform::kProgramErrorText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QString shown;
        try {
            c.raise();
        } catch (...) {
            // Has to be called inside the handler, because it takes no argument and looks at the
            // exception in flight.
            shown = platform::cashierErrorText();
        }
        EXPECT_EQ(shown, c.shown);
        // Holds the fixed texts to the cashier's form too, not only the ones passed through.
        EXPECT_TRUE(platform::isCashierText(shown)) << shown.toStdString();
    }
}

// A bare rethrow with no exception in flight ends the process through std::terminate, so this case
// has to be noticed first.
TEST(CaughtError, OutsideACatchBlockItSaysSoInsteadOfEnding)
{
    testsupport::LogCapture log;
    platform::logCaughtError("saving");
    EXPECT_TRUE(log.contains(QStringLiteral("outside a catch block")));
}

// A damaged page inside the counter's database and a disk that fills under a write are named as
// what they are, from the errors SQLite itself gives.
TEST(CaughtError, ADamagedPageAndAFullDiskAreNamedAsSuch)
{
    // Declared before the connections, so it is destroyed after them and the directory goes only
    // once they are gone.
    QTemporaryDir dir(testsupport::runDir() + QStringLiteral("/damage-XXXXXX"));
    db::ConnectionText text;
    text.driver = QStringLiteral("{SQLite}");
    db::ConnectOptions create;
    create.createIfMissing = true;
    create.walSynchronousFull = false;
    const auto shown = [](const std::function<void()>& run) {
        try {
            run();
        } catch (...) {
            return platform::cashierErrorText();
        }
        // A run that fails to throw shows up as a mismatch with the expected text.
        return QStringLiteral("(no error)");
    };

    text.database = dir.filePath(QStringLiteral("damaged.db"));
    {
        db::Connection c;
        c.open(text, create);
        c.execute(QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT)"));
        // 300 Hangul syllables take 900 bytes in UTF-8, so 200 rows fill about 44 pages of 4096
        // bytes, well past the part overwritten below.
        for (int i = 0; i < 200; ++i)
            c.execute(QStringLiteral("INSERT INTO t (b) VALUES (?)"), {QString(300, QChar(u'가' + i % 50))});
    }
    {
        QFile f(text.database);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 3 * 4096);
        f.seek(2 * 4096);  // the table's pages, past the schema on page 1
        // Covers bytes 8192 to 24575, which are pages 3 to 6 at 4096 bytes each. The end of the
        // block closes the file, so the bytes are written out before the database is opened again.
        f.write(QByteArray(4 * 4096, '\xA5'));
    }
    db::Connection damaged;
    damaged.open(text);  // the schema reads; the damage is met inside
    // The sum needs b from every row, so the scan cannot miss the overwritten pages.
    EXPECT_EQ(shown([&] { (void)damaged.query(QStringLiteral("SELECT SUM(LENGTH(b)) FROM t")); }),
              platform::kDatabaseDamagedText);
    damaged.close();

    text.database = dir.filePath(QStringLiteral("full.db"));
    db::Connection full;
    full.open(text, create);
    full.execute(QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT)"));
    const int pages = full.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    // SQLite reports reaching this limit with the same error as a full disk. The limit belongs to
    // the connection, so the inserts must go through this one.
    full.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 1));  // the disk holds one page more
    EXPECT_EQ(shown([&] {
                  // 50 rows of 2000 bytes need about 25 pages and only one may be added, so an
                  // insert fails long before the loop ends.
                  for (int i = 0; i < 50; ++i)
                      full.execute(QStringLiteral("INSERT INTO t (b) VALUES (?)"), {QString(2000, QChar(u'x'))});
              }),
              platform::kDiskFullText);
}

}  // namespace
