/*
 * Prints the customer purchase history, or shows its first page as a picture, from the texts of
 * the grid in goPrtSpread. Both paths copy the grid with GridTexts, have it laid out as report
 * pages and draw them with DrawPrtPage; they differ in the target device and its scale. The first
 * activation of the window starts the work: giPrtViewMode 1 paints the preview and stays open,
 * other values print and close. goPrtSpread and giPrtViewMode must be set before ShowSetPrinterFrm
 * is called.
 */
#include "backoffice/frmSetPrinter.h"

#include "platform/Clock.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/Modal.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using platform::ui::guard;
using platform::ui::guarded;

namespace {

constexpr int kPreviewPixels = 1200;
const QString kPrintJobTitle = QStringLiteral("출력 미리 보기 (Hanvelo) !");

// The report printer: the default printer, or the PDF file of the test setting.
void preparePrinter(QPrinter& printer)
{
    if (!gsPrtPdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(gsPrtPdfFile);
    }
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(kPrintJobTitle);
}

}  // namespace

// Row 0 is the header, so the result has MaxRows + 1 entries: a grid of 3 rows gives 4. Code that
// counts data rows must take one off, as DrawCstGodsPreview does.
SpreadTexts GridTexts(const platform::SpreadGrid& grid)
{
    SpreadTexts out;
    for (int r = 0; r <= grid.MaxRows(); ++r) {
        QStringList row;
        for (int c = 1; c <= grid.MaxCols(); ++c)
            row << grid.GetText(c, r);
        out.push_back(row);
    }
    return out;
}

QString GetPrinterName()
{
    // A name is returned for the PDF file as well, so the callers' PrtNoPrinter check does not
    // depend on an installed default printer.
    if (!gsPrtPdfFile.isEmpty())
        return QStringLiteral("PDF");
    return QPrinterInfo::defaultPrinterName();
}

void OpenPrinterSettings()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("system-config-printer"));
    // A tool that is found but fails to start falls through to the browser page too.
    if (!tool.isEmpty() && QProcess::startDetached(tool, {}))
        return;
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://localhost:631/printers/")));
}

void DrawPrtPage(QPainter& painter, const PrtPage& page, double scale)
{
    // Pen width 2 on a 600-dpi printer, the same thickness on every device.
    painter.setPen(QPen(Qt::black, 2.0 * scale / 24.0));
    painter.setBrush(Qt::SolidPattern);
    for (const PrtRule& r : page.rules)
        painter.drawLine(QPointF(r.x1 * scale, r.y * scale), QPointF(r.x2 * scale, r.y * scale));
    QFont font(kPrtFontFamily);
    font.setStyleHint(QFont::Monospace);
    for (const PrtText& t : page.texts) {
        font.setPointSize(t.size);
        painter.setFont(font);
        // The metrics come from the painter's device because the same point size covers more units
        // on a printer than on the preview pixmap. drawText takes the baseline, so the ascent is
        // added to make t.y the top of the text.
        const QFontMetricsF metrics(font, painter.device());
        painter.drawText(QPointF(t.x * scale, t.y * scale + metrics.ascent()), t.text);
    }
}

void PrintPrtPages(QPrinter& printer, const SpreadTexts& table)
{
    // Laid out before the painter begins, so an empty report starts no print job.
    const std::vector<PrtPage> pages = CstGodsReportPages(table);
    if (pages.empty())
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const double scale = printer.resolution() * kPrtUnitInch;
    for (const PrtPage& page : pages) {
        giPrtPage = page.number;
        // begin() has already opened the first sheet, so a new one is asked for from page 2 on;
        // three pages call newPage twice.
        if (page.number > 1)
            printer.newPage();
        DrawPrtPage(painter, page, scale);
    }
    painter.end();
}

TSetPrinterFrm::TSetPrinterFrm(QWidget* parent)
    : QDialog(parent)
    , ScrollBox1(new QScrollArea(this))
    , Image1(new QLabel)
    , PrtPrintBtn(new QPushButton(QStringLiteral("출력"), this))
    , PrtViewBtn(new QPushButton(QStringLiteral("미리보기"), this))
    , PrtSetsBtn(new QPushButton(QStringLiteral("설정"), this))
    , PrtExitBtn(new QPushButton(QStringLiteral("닫기"), this))
{
    setObjectName(QStringLiteral("SetPrinterFrm"));
    setWindowTitle(QStringLiteral("프린터 출력"));
    setModal(true);
    resize(900, 700);
    PrtPrintBtn->setObjectName(QStringLiteral("PrtPrintBtn"));
    PrtViewBtn->setObjectName(QStringLiteral("PrtViewBtn"));
    PrtSetsBtn->setObjectName(QStringLiteral("PrtSetsBtn"));
    PrtExitBtn->setObjectName(QStringLiteral("PrtExitBtn"));
    Image1->setObjectName(QStringLiteral("Image1"));
    // The scroll area takes ownership of the label. It does not resize its widget by default, so
    // DrawCstGodsPreview sets the label's size itself.
    ScrollBox1->setWidget(Image1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {PrtPrintBtn, PrtViewBtn, PrtSetsBtn, PrtExitBtn}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
        platform::ui::clickOnEnter(b);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(ScrollBox1, 1);
    connect(PrtPrintBtn, &QPushButton::clicked, this, guard(this, &TSetPrinterFrm::PrtPrintBtnClick));
    connect(PrtSetsBtn, &QPushButton::clicked, this, guard(this, [] { OpenPrinterSettings(); }));
    connect(PrtExitBtn, &QPushButton::clicked, this, &QDialog::close);
}

void TSetPrinterFrm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not reset activated_, or the next activation would run the report again.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TSetPrinterFrm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange also arrives when the window loses the activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(this, [this] { FormActivate(); });
}

void TSetPrinterFrm::FormShow() { activated_ = false; }

void TSetPrinterFrm::FormActivate()
{
    if (activated_)
        return;
    // Set before the work starts: a dialog opened later takes the activation away, and its closing
    // brings this event again.
    activated_ = true;
    const QDateTime now = platform::currentDateTime();
    // Date and time come from one clock reading, so they cannot fall on different sides of
    // midnight.
    gsPrtDate = now.toString(QStringLiteral("yyyy-MM-dd"));
    gsPrtTime = now.toString(QStringLiteral("HH:mm:ss"));
    giPrtPage = 0;
    if (giPrtViewMode == 1) {
        DrawCstGodsPreview();
        PrtExitBtn->setFocus();
        return;
    }
    PrintCstGodsReport();
    // Deferred to the event loop, so the window is not closed in the middle of its own activation
    // event.
    QTimer::singleShot(0, this, &QDialog::close);
}

void TSetPrinterFrm::DrawCstGodsPreview()
{
    giPrtPreview = 1;
    // goPrtSpread is a QPointer and turns null when the grid is destroyed, so it is tested before
    // it is read.
    if (PrtNoPrinter(GetPrinterName()) || !goPrtSpread)
        return;
    preview_ = QPixmap(kPreviewPixels, kPreviewPixels);
    preview_.fill(Qt::white);
    const SpreadTexts table = GridTexts(*goPrtSpread);
    // The table includes the header, hence size - 1 data rows. With no page to show the picture
    // stays white.
    if (PrtPageCount(static_cast<int>(table.size()) - 1) > 0) {
        // The inner block ends the painter before the label receives the pixmap.
        QPainter painter(&preview_);
        giPrtPage = 1;
        DrawPrtPage(painter, CstGodsReportPage(table, 1), kPrtPreviewScale);
    }
    Image1->setPixmap(preview_);
    Image1->resize(preview_.size());
}

void TSetPrinterFrm::PrintCstGodsReport()
{
    giPrtPreview = 0;
    if (PrtNoPrinter(GetPrinterName()) || !goPrtSpread)
        return;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    PrintPrtPages(printer, GridTexts(*goPrtSpread));
}

void TSetPrinterFrm::PrtPrintBtnClick()
{
    if (PrtNoPrinter(GetPrinterName()) || !goPrtSpread)
        return;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    // Page size and PDF target are set before the dialog opens, so the user's choices there come
    // on top of them.
    QPrintDialog dialog(&printer, this);
    if (platform::ui::showModal(dialog) != QDialog::Accepted)
        return;
    // Left until the dialog is accepted, so a cancelled print keeps the preview state.
    giPrtPreview = 0;
    PrintPrtPages(printer, GridTexts(*goPrtSpread));
}

void ShowSetPrinterFrm(QWidget* parent)
{
    // Shared by all calls: a second call while the window is up finds the guard taken and returns.
    static int open = 0;
    platform::ui::ReentryGuard g(open);
    if (!g)
        return;
    TSetPrinterFrm form(parent);
    platform::ui::showModal(form);
}
