// Shows what a receipt printer makes of a byte stream: a capture file that stands for the
// printer port (settings group [Devices], e.g. LPT1=/var/lib/korvane/receipt.prn), or standard
// input ("-"). One text line per printed line, double-width parts between « and », cuts, drawer
// pulses and barcodes in brackets; bytes the printer would not understand stop the listing with
// an error line. Exit code 0 when every file was read whole, 1 otherwise, 2 for a bad command line.

#include "EscPosDecode.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList files = QCoreApplication::arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (files.isEmpty() || files.contains(QStringLiteral("--help")) || files.contains(QStringLiteral("-h"))) {
        (files.isEmpty() ? err : out) << "usage: korvane_prncat FILE... (- for standard input)\n"
                                         "Lists what a 42-column receipt printer prints from the bytes of each FILE.\n";
        return files.isEmpty() ? 2 : 0;
    }
    int rc = 0;
    for (const QString& name : files) {
        QFile file;
        const bool opened = name == u"-" ? file.open(stdin, QIODevice::ReadOnly)
                                         : (file.setFileName(name), file.open(QIODevice::ReadOnly));
        if (!opened) {
            err << "korvane_prncat: cannot read " << name << ": " << file.errorString() << '\n';
            rc = 1;
            continue;
        }
        const escpos::Result result = escpos::decode(file.readAll());
        if (files.size() > 1)
            out << "== " << name << '\n';
        out << escpos::render(result);
        if (!result.ok())
            rc = 1;
    }
    return rc;
}
