#pragma once
// Making a shop: the main database and a counter's POS database with all their tables, a demo
// shop to start on, a large generated catalogue for measurements, and the counter's settings
// file pointing at both databases. Used by the set-up tool tools/korvane_shop.

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

// The demo shop's cashier: log-on ID and password.
inline const QString ShopDemoLogID = QStringLiteral("1");
inline const QString ShopDemoLogPwd = QStringLiteral("1");

// What the demo shop carries for trying the counter out.
inline const QString ShopDemoScalePrefix = QStringLiteral("21");  // the scale's barcodes begin so
inline constexpr int ShopDemoBundlePrice = 3000;                  // two of the bundle goods
inline constexpr int ShopDemoCustomerPoints = 4860;               // the member's points
// The card network of the demo counter: KIS (giSetVan 10), its agent on this loopback port.
inline constexpr int ShopDemoVan = 10;
inline constexpr int ShopDemoAgentPort = 1515;

// Every agent the counter finds through group [Agents] of its settings, with the loopback port
// the demo counter gives it: the card networks' agents on their own ports (KIS 1515, KICC 80,
// SMARTRO 13855), the NiCE agent, the signature pad on COM 3 and the coin dispenser on COM 2
// (the counter's default port numbers) on ports of the demo's. The FDK agent's port is fixed
// (2003) and not among them.
struct ShopDemoAgent {
    const char* name;
    int port;
};
inline constexpr ShopDemoAgent ShopDemoAgents[] = {
    {"KIS", ShopDemoAgentPort}, {"KICC", 80}, {"SMARTRO", 13855}, {"NICE", 47010}, {"SIGN3", 47013}, {"COIN2", 47002}};

// The demo goods number i (0-based; 37 of them): barcode (empty past the last) and key.
QString DemoGoodsBarcode(int i);
qint64 DemoGoodsKey(int i);
// The weighed goods of scale item code `item` (1 to 3): its key, and the barcode the scale
// prints for it at `price` won (empty for an item or price out of range).
qint64 DemoScaleGoodsKey(int item);
QString DemoScaleBarcode(int item, int price);
// The demo goods (an index for DemoGoodsBarcode) sold two for ShopDemoBundlePrice.
int DemoBundleGoodsIndex();
// The member card of the demo customer.
QString DemoCustomerBarcode();

struct ShopFillCount {
    int inserted = 0;  // rows written by this run
    int present = 0;   // rows found already (left as they are)
};

// Fills the demo shop into one database: the company, the sale period row (SldNo 1), the
// cashier (LogOn, PsnCode), a few dozen goods with EAN-13 barcodes, three weighed goods with the
// scale prefix (KibRegistry PosJulBarcode), a bundle (BsnCode, BssCode), shortcut keys, a member
// customer with points (on the main database), a trade partner and the card companies (ExtCode,
// EcdIO 401). A row whose key is there already is left alone, so a second run adds nothing.
// mainDatabase: the goods' barcodes also go into BarCode, which only the main database has. All
// in one transaction.
ShopFillCount FillDemoShop(db::Connection& c, bool mainDatabase, const QDate& today);

// A generated catalogue for measurements: goods 1..count under keys and numbers of their own
// range, each with an EAN-13 barcode, every 4th with a box barcode, every 10th with a second
// and every 20th with a third packing level; mainDatabase: one BarCode row per barcode.
// Goods already generated are kept, so the catalogue is topped up to count. One transaction,
// one prepared insert per table. Returns the number of goods written.
int GenerateGoods(db::Connection& c, int count, bool mainDatabase);

// The generated goods number i (1-based): key, goods number, and the barcode of a barcode
// column (0 GcdBarcode, 1 GcdBoxBarcode, 2 GcdMBoxBarcode, 3 GcdBBoxBarcode; empty when the
// goods has none at that level).
qint64 GeneratedGoodsKey(int i);
qint64 GeneratedGoodsNo(int i);
QString GeneratedGoodsBarcode(int i, int column);

// The thirteen-digit EAN of twelve digits (the check digit appended).
QString Ean13(const QString& twelveDigits);

// The data folder of the counter on this machine: $KORVANE_DATA_DIR, else korvane in the user's
// data folder ($XDG_DATA_HOME, ~/.local/share), as scripts/run.sh finds it.
QString CounterDataFolder();

// Writes the counter's machine settings so that the program starts on the two databases:
// the connection texts (stored scrambled), the counter number, no serial scanner, and with
// demoLogOn the demo cashier's ID and password pre-filled, the card network set to the demo's
// (its agent on ShopDemoAgentPort, where tests/peers/van_agent can stand in) and every agent's
// port of ShopDemoAgents in group [Agents]; without it no card network. With a printerPath the
// receipt printer (type 4 on LPT1) prints to that path ([Devices] LPT1) and the cash drawer hangs
// on it (giSetDraw 2); printerPath is a device, or a capture file that is made when missing
// (makeCapture). Other settings already in the file stay. False when the settings file (or the
// capture file) could not be written.
bool WriteCounterSettings(const QString& mainConnectionText, const QString& posConnectionText, int posNo,
                          bool demoLogOn, const QString& printerPath = {}, bool makeCapture = true);

// Whether the counter's settings file names a counter already (its number or its main
// database): a counter set up by an earlier run of the tool or by the setup dialog.
bool CounterIsSetUp();

// The tool's command line (arguments without the program name); returns the exit code.
// The settings file is written only for a counter not set up yet (CounterIsSetUp) or with
// --setup, and the run names every setting it changed; a later run keeps the counter's number,
// card network, connections and printer, and refuses --pos-no or --printer without --setup.
//   --data DIR            SQLite: DIR/main.db and DIR/pos.db (created when missing)
//   --main TEXT --pos TEXT   connection texts of the two databases (SQLite or PostgreSQL)
//   --demo                fill the demo shop
//   --goods N             generate a catalogue of N goods
//   --months YYMM-YYMM    create the monthly tables of that range on the main database
//   --setup               write the settings anew on a counter set up already
//   --pos-no N            counter number written to the settings (default 1)
//   --printer PATH        the receipt printer's device; without it the counter prints into the
//                         capture file receipt.prn of its data folder (DIR with --data, else
//                         CounterDataFolder())
//   --no-settings         leave the settings file alone
int RunShopTool(const QStringList& args, QTextStream& out, QTextStream& err);
