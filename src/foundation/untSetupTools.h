#pragma once
// The work behind the setup dialog (frmSetup), kept apart from the window: the connection
// setting texts as the dialog edits them, the normalising of its fields, the tool connections,
// the copies of a counter's machine settings on the main database (KibKorea) and the
// card-company list of the chosen card network (ExtCode list 401).
//
// The dialog runs before any logon with no connection open. Each tool opens its own connection
// from the connection settings typed in the dialog, in goMainConn (main database) or goPosConn
// (POS database), and closes it again when it is done, also when the work failed.

#include "platform/Currency.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

// The payment agents' maintenance services behind the setup dialog's terminal buttons (FDK: the
// start and stop are logon's gfnFdkStart / gfnFdkStop). Each returns its result text; the
// program installs them from the payment side. A service not installed gives an empty text.
struct SetupAgentHooks {
    std::function<QString()> fdkDeviceSetup;
    std::function<QString()> fdkPosCertify;
    std::function<QString()> niceInputSno;
    std::function<QString()> niceKeyChange;
    std::function<QString()> niceDaemonStatus;
    std::function<QString()> niceSiteDown;
    std::function<QString()> niceSiteDownText;  // the field list of the last merchant download
};
inline SetupAgentHooks gSetupAgentHooks;

// The device notes behind the setup dialog's "?" button, every line ended by a line feed.
QString SetupDeviceNotes();

// The access code that opens the setup dialog from the logon window; the sales screen asks for
// the same code before a large payment.
inline const QString gsSetupAccessCode = QStringLiteral("5218850");

// ---- Connection setting texts ----
// "server=" host ";driver=" driver ";uid=" user ";pwd=" password ";database=" name
// (db::ConnectionText). The two drivers the program opens:
inline const QString gsDriverSQLite = QStringLiteral("{SQLite}");
inline const QString gsDriverPostgreSQL = QStringLiteral("{PostgreSQL}");

struct SetupDbParts {
    QString driver;    // gsDriverSQLite or gsDriverPostgreSQL
    QString server;    // host or host:port (PostgreSQL)
    QString database;  // database name, or the file path (SQLite)
    QString user;
    QString password;
};

// The connection setting of the parts, each trimmed (codes up to 32 at both ends), nothing
// escaped. A part holding ";" would shift the fields: the dialog never lets one through. The
// parts are read back by position with SplitDbSetting (untLogOn.h), as the logon reads them.
QString MakeDbText(const SetupDbParts& parts);

// ---- Field normalising ----
// What a setup field holds after it is left: quotes ' and " become `, blanks are trimmed; an
// empty result becomes emptyDefault; upperCase turns a..z into A..Z after that.
QString SetupFieldText(const QString& typed, const QString& emptyDefault = {}, bool upperCase = false);
// False when the text may not stand in a part of a connection setting (it holds ";").
bool SetupDbPartAllowed(const QString& text);

// ---- Tool connections ----
// Opens goMainConn (which 0) on gsSetMainDB or goPosConn (any other which) on gsSetPosDB,
// replacing what the global held (connect time-out 10 seconds, no statement time-out), runs
// work and closes the connection again however work ends. A connection that cannot be opened
// throws db::DbError; so does whatever work throws.
void RunSetupTool(int which, const std::function<void()>& work);
// Connection test of one setting: 0 when it opens and answers, 1 otherwise. Closed after.
int TestSetupConnection(int which);
// The POS side reaches the main database with the typed settings: opens the POS connection,
// then the main one, and asks each for an answer; both closed after. Throws on failure.
void CheckPosReachesMain();

// ---- Machine settings kept on the main database (KibKorea, settings table flag 1) ----
// Key = setting name + counter number as plain decimal digits (giSetVan12). The two connection
// settings are kept scrambled in RegText, every other setting as text in RegChar. The four
// switches giSetKibHome, giSetKibSave, giSetKibWdel and giSetKibRbar stay on the counter PC.
inline const QString gsSetPosVersionText = QStringLiteral("Ver 2021.02.05");
// Names of the 35 copied settings, in the order of writing and reading.
QStringList SetupCopyNames();
// Each works on goMainConn, which is open on the main database, in one transaction: a failure
// leaves the counter's copy as it was. posNo: the counter number as its decimal text.
// Writes the 35 settings from their globals, then gsSetPosVersion = gsSetPosVersionText.
void SaveSetupToMain(const QString& posNo);
// Empties the 35 keys, giSetPrnWait (after gsSetPrnPort) and gsSetPosVersion; missing keys are
// created empty.
void ClearSetupOnMain(const QString& posNo);
// Reads the 35 settings into their globals: integers through StrToLng, texts as read, the
// connection settings unscrambled; a missing key reads as empty, so as 0. The globals change
// only when every value was read. A copy whose counter number the start refuses (PosNoFromText)
// loads nothing: the number's text is returned; empty when the copy was loaded.
QString LoadSetupFromMain(const QString& posNo);

// ---- Card companies (ExtCode, EcdIO 401) ----
struct CardCompany {
    int code;              // EcdNo: the card network's issuer code
    const char16_t* name;  // EcdName
};
// The card companies of a card network (giSetVan 1, 4, 5, 9, 10); empty for any other value.
std::span<const CardCompany> CardCompanyList(int van);
// Rebuilds list 401 for the stored giSetVan on goMainConn, in one transaction: the old rows are
// deleted and the network's list is written with keys YYMMDDHHMM of now, +1, +2 ..., EcdJata 0
// and today's date and time. A failure leaves the previous list whole. A network without a list
// changes nothing.
void MakeCardTable();
// One card-company row of list 401 (EcdJata 0, the date and time of today).
void InsertCardCompany(const QString& name, Currency key, Currency code, const QString& date8, const QString& time6);
// Deletes every row of list 401.
void DeleteCardCompanies();
