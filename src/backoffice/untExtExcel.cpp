/*
 * Exports a table of texts to a new xlsx workbook and hands it to a program that can open it.
 * SpreadToExcel runs the whole path: NewExcelExportFile reserves a file name, WriteSpreadWorkbook
 * fills that file, and the gfnOpenDocument hook opens it. The outcome is left in the shared
 * gsExcel texts, not returned, so callers read those afterwards.
 */
#include "backoffice/untExtExcel.h"

#include "foundation/untStrings.h"
#include "platform/CaughtError.h"
#include "platform/Clock.h"
#include "platform/Currency.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <cstdint>

namespace {

// Header fill: light violet blue (RGB).
constexpr lxw_color_t kHeaderFill = 0xC0C0FF;

// Closes the workbook however the writing ends (lxw's close also writes the file).
class Workbook {
public:
    explicit Workbook(const QString& path) : book_(workbook_new(QFile::encodeName(path).constData())) {}
    ~Workbook()
    {
        if (book_)
            workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    lxw_workbook* get() const { return book_; }
    // The pointer is cleared before closing because workbook_close frees the workbook even when it
    // fails; the destructor then has nothing left to close. A second call returns false.
    bool close()
    {
        lxw_workbook* b = book_;
        book_ = nullptr;
        return b && workbook_close(b) == LXW_NO_ERROR;
    }

private:
    lxw_workbook* book_;
};

double cellNumber(const QString& text)
{
    // The spreadsheet keeps numbers as doubles: the fixed-point value converted at the end.
    return static_cast<double>(StrToCur(text).raw()) / static_cast<double>(Currency::Scale);
}

}  // namespace

// Row 0 is the header and is always written as text. Below it, mode 1 turns numeric texts into
// number cells; any other mode keeps every cell as text.
bool WriteSpreadWorkbook(const SpreadTexts& table, int mode, const QString& path)
{
    bool ok = false;
    {
        Workbook book(path);
        if (!book.get())
            return false;
        lxw_worksheet* sheet = workbook_add_worksheet(book.get(), nullptr);
        lxw_format* head = workbook_add_format(book.get());
        lxw_format* body = workbook_add_format(book.get());
        ok = sheet && head && body;
        if (ok) {
            format_set_bg_color(head, kHeaderFill);
            format_set_pattern(head, LXW_PATTERN_SOLID);
            format_set_align(head, LXW_ALIGN_CENTER);
            format_set_border(head, LXW_BORDER_THIN);
            format_set_border(body, LXW_BORDER_THIN);
        }
        // The first cell that fails clears ok, which ends both loops.
        for (std::size_t j = 0; ok && j < table.size(); ++j) {
            const QStringList& row = table[j];
            for (qsizetype i = 0; ok && i < row.size(); ++i) {
                const QString text = StrTrim(row[i]);
                const auto r = static_cast<lxw_row_t>(j);
                const auto c = static_cast<lxw_col_t>(i);
                lxw_error e = LXW_NO_ERROR;
                if (j == 0)
                    e = worksheet_write_string(sheet, r, c, text.toUtf8().constData(), head);
                else if (mode == 1 && StrIsNumeric(text, 0))
                    e = worksheet_write_number(sheet, r, c, cellNumber(text), body);
                else
                    e = worksheet_write_string(sheet, r, c, text.toUtf8().constData(), body);
                ok = e == LXW_NO_ERROR;
            }
        }
        // close() stands first so that it runs even when ok is already false. The file is written
        // only at this point, so success can't be known earlier.
        ok = book.close() && ok;
    }
    // Done after the block, when the workbook is closed, so that no partial file stays behind.
    if (!ok)
        QFile::remove(path);
    return ok;
}

// Uses the configured folder, else Documents, else the temporary folder. The returned path already
// exists as an empty file, which keeps the name reserved until the workbook is written over it.
QString NewExcelExportFile()
{
    QString dir = gsExcelExportDir;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    if (!QDir().mkpath(dir))
        return {};
    const QString stem =
        QStringLiteral("고객상세조회_") + platform::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // The first try has no number; later ones within the same second end in _2, _3 and so on up to
    // _999.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("_%1").arg(n);
        const QString path = QDir(dir).filePath(name + QStringLiteral(".xlsx"));
        QFile f(path);
        // NewOnly: a name another export holds is never taken.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // Opening failed though no such file exists, so the name is not the problem and further
        // numbers would not help.
        if (!f.exists())
            return {};
    }
    return {};
}

void SpreadToExcel(const SpreadTexts& table, int mode)
{
    gsExcelErrText.clear();
    gsExcelUnopenedFile.clear();
    // A table with only its header row has nothing to export: no file is made and both texts stay
    // empty, as after a success.
    if (table.size() < 2 || table.front().isEmpty())
        return;
    try {
        const QString path = NewExcelExportFile();
        if (path.isEmpty() || !WriteSpreadWorkbook(table, mode, path)) {
            gsExcelErrText = QStringLiteral("?");
            return;
        }
        // Set only after a complete write, so after a failure it still names the previous export.
        gsExcelLastFile = path;
    } catch (const std::exception&) {
        platform::logCaughtError("writing the spreadsheet export");
        gsExcelErrText = QStringLiteral("?");
        return;
    }
    // The workbook is written; a counter without a program for it is told where it is, as a
    // notice: nothing failed.
    if (gfnOpenDocument && !gfnOpenDocument(gsExcelLastFile)) {
        qInfo().noquote()
            << QStringLiteral("the spreadsheet export %1 was written, no program opened it").arg(gsExcelLastFile);
        gsExcelUnopenedFile = QDir::toNativeSeparators(gsExcelLastFile);
    }
}

QString ExcelUnopenedText(const QString& path)
{
    return QStringLiteral("* 엑셀 파일을 저장했습니다 : ") + path +
           QStringLiteral(" (파일을 열 프로그램이 없습니다) !");
}
