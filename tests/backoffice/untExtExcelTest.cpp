// The spreadsheet export read back with an independent reader (Python's openpyxl): header row
// coloured and centred, every written cell bordered, numbers as numbers only in mode 1; a new
// file per export, nothing left behind by a failure.

#include "backoffice/untExtExcel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const kReader = R"PY(
import json, sys
import openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
out = []
for row in ws.iter_rows():
    out.append([{"v": c.value, "t": c.data_type, "fill": c.fill.fgColor.rgb if c.fill.fill_type else "",
                 "align": c.alignment.horizontal or "",
                 "borders": [s.style or "" for s in (c.border.left, c.border.right, c.border.top, c.border.bottom)]}
                for c in row])
print(json.dumps(out))
)PY";

// The cells of the first sheet, row by row.
QJsonArray readBack(const QString& path)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReader), path});
    EXPECT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
}

const SpreadTexts kTable{
    {QStringLiteral("일자"), QStringLiteral("번호"), QStringLiteral("금액"), QStringLiteral("현영"),
     QStringLiteral("기록일자")},
    {QStringLiteral("20260302"), QStringLiteral(" 100 "), QStringLiteral("12,345"), QStringLiteral("○"),
     QStringLiteral("2026-03-02")},
    {QStringLiteral("20260315"), QStringLiteral("9"), QStringLiteral("-1,500.5"), QString(), QStringLiteral("x")},
};

class ExcelExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        gsExcelExportDir = dir_.path();
        gfnOpenDocument = [this](const QString& path) {
            opened_ << path;
            return true;
        };
    }
    void TearDown() override
    {
        gsExcelExportDir.clear();
        gfnOpenDocument = nullptr;
        gsExcelErrText.clear();
    }
    QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir_;
    QStringList opened_;
};

}  // namespace

TEST_F(ExcelExport, TextModeWritesEveryCellAsText)
{
    SpreadToExcel(kTable, 0);
    EXPECT_TRUE(gsExcelErrText.isEmpty());
    ASSERT_EQ(opened_.size(), 1);
    const QJsonArray rows = readBack(opened_[0]);
    ASSERT_EQ(rows.size(), 3);
    const QJsonObject head = rows[0].toArray()[0].toObject();
    EXPECT_EQ(head[QStringLiteral("v")].toString(), QStringLiteral("일자"));
    EXPECT_EQ(head[QStringLiteral("fill")].toString(), QStringLiteral("FFC0C0FF"));
    EXPECT_EQ(head[QStringLiteral("align")].toString(), QStringLiteral("center"));
    const QJsonArray thin{QStringLiteral("thin"), QStringLiteral("thin"), QStringLiteral("thin"),
                          QStringLiteral("thin")};
    for (const QJsonValue& row : rows)
        for (const QJsonValue& cell : row.toArray()) {
            // An empty text is a blank cell (with its borders); everything else is text.
            const bool blank = cell.toObject()[QStringLiteral("v")].isNull();
            EXPECT_EQ(cell.toObject()[QStringLiteral("t")].toString(), QLatin1StringView(blank ? "n" : "s"));
            EXPECT_EQ(cell.toObject()[QStringLiteral("borders")].toArray(), thin);
        }
    const QJsonArray first = rows[1].toArray();
    EXPECT_EQ(first[1].toObject()[QStringLiteral("v")].toString(), QStringLiteral("100"));  // trimmed
    EXPECT_EQ(first[2].toObject()[QStringLiteral("v")].toString(), QStringLiteral("12,345"));
    EXPECT_EQ(first[0].toObject()[QStringLiteral("fill")].toString(), QString());
    EXPECT_TRUE(rows[2].toArray()[3].toObject()[QStringLiteral("v")].isNull());
}

TEST_F(ExcelExport, NumberModeWritesNumericTextsAsNumbers)
{
    SpreadToExcel(kTable, 1);
    ASSERT_EQ(opened_.size(), 1);
    const QJsonArray rows = readBack(opened_[0]);
    ASSERT_EQ(rows.size(), 3);
    struct Expect {
        int row;
        int col;
        const char* type;
        QJsonValue value;
    };
    const Expect cases[] = {
        {0, 0, "s", QStringLiteral("일자")},        // the header stays text
        {1, 0, "n", 20260302},                      // the 8-digit date
        {1, 1, "n", 100},                           // trimmed
        {1, 2, "n", 12345},                         // thousands commas
        {2, 2, "n", -1500.5},                       // sign and decimals
        {1, 3, "s", QStringLiteral("○")},           // marks stay text
        {1, 4, "s", QStringLiteral("2026-03-02")},  // a date with dashes stays text
    };
    for (const Expect& e : cases) {
        const QJsonObject cell = rows[e.row].toArray()[e.col].toObject();
        EXPECT_EQ(cell[QStringLiteral("t")].toString(), QString::fromLatin1(e.type)) << e.row << "," << e.col;
        EXPECT_EQ(cell[QStringLiteral("v")], e.value) << e.row << "," << e.col;
    }
}

// Written, but no program opens it: the export names the file (nothing failed, so no error
// text); without an opener installed the file is only written.
TEST_F(ExcelExport, AWorkbookNoProgramOpensNamesItsFile)
{
    gfnOpenDocument = [](const QString&) { return false; };
    SpreadToExcel(kTable, 0);
    ASSERT_EQ(files().size(), 1);
    EXPECT_EQ(gsExcelUnopenedFile, QDir::toNativeSeparators(QDir(dir_.path()).filePath(files().front())));
    EXPECT_TRUE(gsExcelErrText.isEmpty());
    gfnOpenDocument = nullptr;
    SpreadToExcel(kTable, 0);
    EXPECT_EQ(files().size(), 2);
    EXPECT_TRUE(gsExcelErrText.isEmpty());
    EXPECT_TRUE(gsExcelUnopenedFile.isEmpty());
}

TEST_F(ExcelExport, EveryExportGetsANewFile)
{
    SpreadToExcel(kTable, 0);
    SpreadToExcel(kTable, 1);
    ASSERT_EQ(opened_.size(), 2);
    EXPECT_NE(opened_[0], opened_[1]);
    EXPECT_EQ(files().size(), 2);
    EXPECT_TRUE(opened_[0].endsWith(QStringLiteral(".xlsx")));
}

TEST_F(ExcelExport, ATableWithoutRowsWritesNothing)
{
    SpreadToExcel({kTable[0]}, 0);
    SpreadToExcel({}, 1);
    EXPECT_TRUE(gsExcelErrText.isEmpty());
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(ExcelExport, AFailureIsReportedAndLeavesNoFile)
{
    // The export folder is a file: nothing can be written there.
    const QString blocker = dir_.filePath(QStringLiteral("blocked"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    gsExcelExportDir = blocker + QStringLiteral("/sub");
    SpreadToExcel(kTable, 0);
    EXPECT_EQ(gsExcelErrText, QStringLiteral("?"));
    EXPECT_TRUE(opened_.isEmpty());

    // The workbook writer removes what it began when the write fails.
    gsExcelErrText.clear();
    const QString path = dir_.filePath(QStringLiteral("missing/dir/book.xlsx"));
    EXPECT_FALSE(WriteSpreadWorkbook(kTable, 0, path));
    EXPECT_FALSE(QFile::exists(path));
}
