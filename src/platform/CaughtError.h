#pragma once
// For a catch block that deliberately goes on after an error: logs what it caught, so that no
// error is ever swallowed without a trace, and gives the cashier's words for it.

#include <QString>

namespace db {
class DbError;
}

namespace platform {

// Logs the exception being handled with qWarning: "<where>: <what()>" for a std::exception,
// "<where>: an error of unknown kind" for anything else. Call it only inside a catch block
// (outside one it logs that there was nothing to log).
void logCaughtError(const char* where) noexcept;

// What the cashier reads about an error, by what failed.
inline const QString kDatabaseErrorText =
    QStringLiteral("* 데이터베이스 처리 중 오류가 발생했습니다 : 잠시 후 다시 하세요 !");
inline const QString kDatabaseLinkLostText =
    QStringLiteral("* 데이터베이스 연결이 끊어졌습니다 : 네트워크를 확인하고 다시 하세요 !");
inline const QString kDatabaseBusyText =
    QStringLiteral("* 데이터베이스를 다른 프로그램이 사용 중입니다 : 잠시 후 다시 하세요 !");
inline const QString kDatabaseDamagedText =
    QStringLiteral("* 데이터베이스 파일이 손상되었습니다 : 관리자에게 문의하세요 !");
inline const QString kDiskFullText = QStringLiteral("* 디스크 공간이 부족합니다 : 공간을 비운 뒤 다시 하세요 !");
inline const QString kDatabaseNoAnswerText =
    QStringLiteral("* 메인DB가 응답하지 않습니다 : 네트워크와 서버를 확인하고 다시 하세요 !");
inline const QString kTerminalErrorText =
    QStringLiteral("* 단말기와 통신 중 오류가 발생했습니다 : 단말기를 확인하고 다시 하세요 !");
inline const QString kAmountErrorText = QStringLiteral("* 금액이 너무 큽니다 : 금액을 확인하고 다시 입력하세요 !");
inline const QString kMemoryErrorText = QStringLiteral("* 메모리가 부족합니다 : 프로그램을 다시 시작하세요 !");
inline const QString kProgramErrorText =
    QStringLiteral("* 프로그램 처리 중 오류가 발생했습니다 : 다시 하고, 계속되면 프로그램을 다시 시작하세요 !");

// A SQLite database that another program holds locked past the wait for it (SQLITE_BUSY,
// SQLITE_LOCKED, in any of their extended codes).
bool isDatabaseBusy(const db::DbError& e);
// A database file or page found damaged (SQLite SQLITE_CORRUPT, SQLITE_NOTADB; PostgreSQL
// data_corrupted, index_corrupted).
bool isDatabaseDamaged(const db::DbError& e);
// A disk that is full under the database (SQLite SQLITE_FULL; PostgreSQL disk_full).
bool isDiskFull(const db::DbError& e);
// A PostgreSQL server that took the link and gave no answer in time: the connect time-out, or
// the client deadline of a statement (the link cut).
bool isDatabaseSilent(const db::DbError& e);

// True for a text written for the cashier: "* ... !" or "* ... ?", in Korean (no Latin letters
// but in "메인DB", so no driver text, statement or table name).
bool isCashierText(const QString& text);

// The cashier's message for the exception being handled (call it inside a catch block): an
// error whose text already is a message for the cashier (isCashierText) keeps it; any other says
// what failed and what to do (a database error, one held locked by another program, a damaged
// database, a full disk, a server that does not answer, a lost link to the database, the link to a card
// terminal or other agent, an amount out of range, memory, anything else). It never holds the
// error's own text: log that with logCaughtError.
QString cashierErrorText();

}  // namespace platform
