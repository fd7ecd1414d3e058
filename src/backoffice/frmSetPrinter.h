#pragma once
// The printed report "프린터 출력" of the customer purchase history: a preview of page 1, or
// every page printed at once to the default printer and the window closed. The scale comes
// from the device's resolution, so the page is the same on every printer. Without a printer
// both do nothing.

#include "backoffice/untExtPrint.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

class QEvent;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;
class QShowEvent;

namespace platform {
class SpreadGrid;
}

// The grid whose rows the report prints (set with the other report parameters).
inline QPointer<platform::SpreadGrid> goPrtSpread;

// The display texts of a grid: the header row, then rows 1..MaxRows, columns 1..MaxCols.
SpreadTexts GridTexts(const platform::SpreadGrid& grid);

// The default printer's name ("PDF" while gsPrtPdfFile is set); empty when there is none.
QString GetPrinterName();
// Opens the desktop's printer settings (its printer tool, else the print server's page);
// a failure is ignored.
void OpenPrinterSettings();

// Draws a report page with scale device units per layout unit.
void DrawPrtPage(QPainter& painter, const PrtPage& page, double scale);
// Prints every page of the table on printer (begun here, ended at the end).
void PrintPrtPages(QPrinter& printer, const SpreadTexts& table);

class TSetPrinterFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPrinterFrm(QWidget* parent = nullptr);

    QScrollArea* ScrollBox1;
    QLabel* Image1;  // the 1200 x 1200 preview picture
    QPushButton* PrtPrintBtn;
    QPushButton* PrtViewBtn;
    QPushButton* PrtSetsBtn;
    QPushButton* PrtExitBtn;

    void FormShow();
    void FormActivate();
    // Page 1 into the preview picture.
    void DrawCstGodsPreview();
    // Every page to the default printer (or the test PDF).
    void PrintCstGodsReport();
    void PrtPrintBtnClick();

    const QPixmap& preview() const { return preview_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap preview_;
    bool activated_ = false;
};

// Shows the report window modally, once at a time.
void ShowSetPrinterFrm(QWidget* parent);
