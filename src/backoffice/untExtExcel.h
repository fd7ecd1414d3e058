#pragma once
// The export of a list to a spreadsheet: every cell's trimmed display text, header row first,
// into a new .xlsx workbook in the export folder, under a name no earlier export has taken,
// then opened with the desktop's spreadsheet program when there is one. Mode 0 writes every
// cell as text; mode 1 writes the numeric texts (StrIsNumeric) as numbers.

#include "foundation/untCommons.h"  // gsExcelErrText: "" after a good export, "?" after a failed one

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The display texts of a grid: row 0 the column headers, then the rows; each row its columns
// from 1 on.
using SpreadTexts = std::vector<QStringList>;

// The folder the workbooks go to: empty for the user's documents folder (the temporary folder
// when there is none).
inline QString gsExcelExportDir;
// Opens a written workbook with the desktop's program for it (installed by the program entry);
// empty: the file is only written. False (no program opened it): the export names the written
// file in gsExcelUnopenedFile, so that the cashier is told where it is.
inline std::function<bool(const QString& path)> gfnOpenDocument;
// The file of the last good export.
inline QString gsExcelLastFile;
// The file the last export wrote and no program opened (shown with native separators); empty
// when it was opened or nothing was written.
inline QString gsExcelUnopenedFile;

// Writes and opens the workbook; gsExcelErrText tells how it went ("" written, "?" not
// written), gsExcelUnopenedFile names a file written but not opened. A table without rows or
// columns writes nothing.
void SpreadToExcel(const SpreadTexts& table, int mode);
// The notice of a workbook written that no program opened: where the file is.
QString ExcelUnopenedText(const QString& path);

// The workbook alone: the table into path (overwritten). False on any failure, and then no
// file is left behind.
bool WriteSpreadWorkbook(const SpreadTexts& table, int mode, const QString& path);
// A new file name in the export folder, reserved by creating it empty: "고객상세조회_" + date and
// time, with "_2", "_3" ... when the name is taken. Empty when the folder cannot be written.
QString NewExcelExportFile();
