#pragma once
// The counter PC's own settings (machine settings): its counter number, the two database
// connection settings, its devices, its card-payment network and a row of switches.
//
// They live in the settings file (platform/SettingsFile.h) under the application `KibPanme`
// and the section `KibPosSet`, one text value per name, and are loaded into the globals below,
// which bear the names of their values:
//   - an integer setting (gi...) is stored as its plain decimal text and read with StrToLng,
//     so that a missing or malformed value reads 0;
//   - a text setting (gs...) is stored as it is;
//   - the two connection settings gsSetMainDB and gsSetPosDB are stored scrambled
//     (ScrambleText); the globals always hold the plain text.
// The same section holds further values that other units read and write through GetSetting and
// SaveSetting (option switches, device toggles, the card program's job mailbox, the date of the
// last master receive, closing amounts ...). Nothing is cached: every GetSetting reads the file
// again, since companion programs exchange values through it.
//
// Connection setting text, five fields in this order:
//   "server=" host ";driver={SQLite}|{PostgreSQL};uid=" user ";pwd=" password ";database=" name
// (db::ConnectionText). A {SQLite} text is complete when its database part (the file path) is set.

#include <QString>

#include <optional>

// Application and section of every machine setting.
inline const QString KibPanme = QStringLiteral("KibPanme");
inline const QString KibPosSet = QStringLiteral("KibPosSet");

// The machine settings in the order LoadSetup reads and SaveSetup writes them.
// X(kind, name): kind Int (an integer), Text (a text) or Conn (a connection setting, scrambled).
// Defaults applied when loading: giSetPosNo 0 -> 1, gsSetScan "" -> "9600,N,8,1", giSetScanPort
// 0 -> 1, giSetSignPortNo 0 -> 3, gsSetPrnPort "" -> "LPT1", giSetCoinPortNo 0 -> 2,
// giBadalPrintSu and giSetOiPrnSu outside 1..3 -> 2; every other value is used as read.
#define KORVANE_MACHINE_SETTINGS(X)                                                                                    \
    X(Int, giSetKibHome)    /* 1: variant of the checkout screen */                                                    \
    X(Int, giSetKibSave)    /* 1: the sales screen's device toggles survive a restart */                               \
    X(Int, giSetKibWdel)    /* 1: held slips may be deleted */                                                         \
    X(Int, giSetKibRbar)    /* 1: the goods code is used as a barcode (GdsCode barcode columns) */                     \
    X(Conn, gsSetMainDB)    /* main database connection setting */                                                     \
    X(Conn, gsSetPosDB)     /* POS database connection setting */                                                      \
    X(Int, giSetPosNo)      /* counter (POS) number */                                                                 \
    X(Text, gsSetID)        /* logon ID pre-filled in the logon window */                                              \
    X(Text, gsSetPWD)       /* logon password pre-filled with the ID (kept in plain text) */                           \
    X(Text, gsSetScan)      /* serial scanner line: speed, parity, data bits, stop bits */                             \
    X(Int, giSetScanPort)   /* serial scanner COM port number */                                                       \
    X(Int, giSetHandScaner) /* 1: no serial scanner (the scanner types into the keyboard) */                           \
    X(Int, giSetVan)        /* card network: 1 KiCC, 3 none, 4 FDK, 5 SMARTRO, 9 NiCE, 10 KiS */                       \
    X(Int, giSetVanDan)     /* sign pad: 0 the card terminal's own, 1 KiS-SP100 */                                     \
    X(Int, giSetSignPortNo) /* sign pad COM port number */                                                             \
    X(Int, giSetSign0)      /* sign pad option "Sign0" */                                                              \
    X(Int, giSetPos)        /* POS hardware model (0 an ordinary PC) */                                                \
    X(Int, giSetKey)        /* keyboard layout (0 ordinary, 2 the 98-key POS keyboard) */                              \
    X(Int, giSetPrint)      /* receipt printer model (0 none, 4 SRP-350, 5 Prinche-III) */                             \
    X(Text, gsSetPrnPort)   /* receipt printer port: "LPT1", "LPT2", "COM1" .. "COM8" */                               \
    X(Int, giSetPrnBarcode) /* barcode symbology switch on receipts */                                                 \
    X(Int, giSetDisp)       /* customer display (0 none, 5 a monitor) */                                               \
    X(Int, giSetCoin)       /* coin dispenser (0 none, 2 CM-1) */                                                      \
    X(Int, giSetCoinPortNo) /* coin dispenser COM port number */                                                       \
    X(Int, giSetDraw)       /* cash drawer: 0 none, 1 connected directly, 2 through the printer */                     \
    X(Text, gsSaupNo)       /* business registration number sent to the card terminals */                              \
    X(Text, gsSetDanId)     /* card terminal ID */                                                                     \
    X(Int, giSetCcNot)      /* 1: no automatic receive of the master tables at start */                                \
    X(Int, giSetVb6Ic)      /* 1: card jobs go through the external card program */                                    \
    X(Int, giSetPanmeLimit) /* 1: lifts the 5,000,000-won access-code limit */                                         \
    X(Int, giSetGdsAddNot)  /* 1: a repeated goods line is not merged with the earlier one */                          \
    X(Int, giSetDrawAuto)   /* 1: the drawer opens by itself on cash payment */                                        \
    X(Int, giSetPrintMenu)  /* 1: the cashier is not asked whether to print the receipt */                             \
    X(Int, giSetSoundOff)   /* 1: no voice output */                                                                   \
    X(Int, giBadalPrintSu)  /* copies of the delivery slip (1..3) */                                                   \
    X(Int, giSetOiPrnSu)    /* copies of the credit-sale slip (1..3) */                                                \
    X(Int, giSetTrsSel)     /* trade-partner price mode */                                                             \
    X(Int, giSetTrsTps)     /* 1: the trade partner's designated price comes first */                                  \
    X(Int, giSetTrsPrs)     /* default price level for trade partners */

#define KORVANE_MACHINE_SETTING_TYPE_Int int
#define KORVANE_MACHINE_SETTING_TYPE_Text QString
#define KORVANE_MACHINE_SETTING_TYPE_Conn QString
#define KORVANE_MACHINE_SETTING_DECLARE(kind, name) inline KORVANE_MACHINE_SETTING_TYPE_##kind name{};
KORVANE_MACHINE_SETTINGS(KORVANE_MACHINE_SETTING_DECLARE)
#undef KORVANE_MACHINE_SETTING_DECLARE

// Price level in use for the trade partner of the sale: loading sets it to giSetTrsPrs, the
// sales screen changes it later. Not saved.
inline int giTrsPrsNow = 0;

// One value of the section of application; the empty text when the file, the section or the
// value is missing. Never creates anything.
QString GetSetting(const QString& application, const QString& section, const QString& name);
// Writes one value as text, creating the file and the section when needed. False when it could
// not be written (the file is then unchanged; the log names the file and the value).
bool SaveSetting(const QString& application, const QString& section, const QString& name, const QString& value);

// What the cashier is told when the machine settings could not be written.
inline const QString kSettingsNotSavedText = QStringLiteral("* 설정 저장 오류 ! 설정 파일에 쓸 수 없습니다 !");

// Reads every machine setting into its global, in the order of the list, with the defaults;
// the two connection settings through LoadDbSetup.
void LoadSetup();
// The highest counter number: the receipts and slip numbers hold it in two digits.
inline constexpr int kPosNoMax = 99;
// A counter number as text (the settings file's value, the setup dialog's field, the shop tool's
// argument) as the start takes it: empty or 0 reads 1; nullopt for one the start refuses (outside
// 1..kPosNoMax, beyond 32 bits, no number).
std::optional<int> PosNoFromText(const QString& text);
// The cashier's words for a counter number the start refuses; settingsFile: the file it was read
// from (named in the text), empty when it was typed.
QString PosNoRefusedText(const QString& text, const QString& settingsFile = {});
// What forbids the start with the machine settings just loaded, in the cashier's words; empty
// when nothing does: a settings file that is no file to read (platform::settingsFileReadable),
// or a counter number outside 1..kPosNoMax.
QString SetupRefusal();
// Reads and unscrambles gsSetMainDB and gsSetPosDB (an error leaves the global not yet set empty).
void LoadDbSetup();
// Writes every machine setting from its global (integers as plain decimal text, the connection
// settings scrambled) in one replace of the file: all or nothing. False when the file could not
// be written (it is then unchanged; the log names the file); the caller tells the cashier.
bool SaveSetup();
