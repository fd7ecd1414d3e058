#pragma once
// The receipt printer of the counter, and the drawer behind it, writing into a capture file; what
// they printed is read back by the independent printer model (tests/peers/escpos).

#include "EscPosDecode.h"
#include "counter/untSdiLaunchers.h"
#include "foundation/untSetup.h"
#include "printing/untPrinter.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The receipt printer, and the drawer behind it, write into a file; what they printed is read back
// by the printer model. While it lives the counter prints there.
class PrinterCapture {
public:
    PrinterCapture()
    {
        path_ = dir_.filePath(QStringLiteral("receipt.prn"));
        QFile(path_).open(QIODevice::WriteOnly);
        SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT1"), path_);
        PrnCodesInit();
        gsSetPrnPort = QStringLiteral("LPT1");
        giSetPrint = 4;
        giSetDraw = 2;
        giSetDrawAuto = 0;
        gSdiPrints = SdiPrintHooks{};  // the counter's own prints and drawer
    }
    ~PrinterCapture() { giSetPrint = giSetDraw = 0; }
    PrinterCapture(const PrinterCapture&) = delete;
    PrinterCapture& operator=(const PrinterCapture&) = delete;

    // What was printed since the last call.
    escpos::Result take() const
    {
        QFile f(path_);
        if (!f.open(QIODevice::ReadWrite))
            return {};
        const QByteArray bytes = f.readAll();
        f.resize(0);
        return escpos::decode(bytes);
    }
    // The drawer pulses ("drawer") and the receipts' barcodes ("barcode <data>") in that order.
    static QStringList outline(const escpos::Result& r)
    {
        QStringList out;
        for (const escpos::Item& i : r.items) {
            if (i.kind == escpos::Item::Kind::Drawer)
                out << QStringLiteral("drawer");
            else if (i.kind == escpos::Item::Kind::Barcode)
                out << QStringLiteral("barcode ") + QString::fromLatin1(i.data);
        }
        return out;
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

