#pragma once
// Resets the sale and its settings between tests and records what the sale's hooks were asked.

#include "counter/untCodeEntry.h"
#include "counter/untPriceLevels.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"

#include <QList>
#include <QString>

#include <vector>

struct LoggedLine {
    int code = 0;
    QString title;
    QString detail;
    int number = 0;
    friend bool operator==(const LoggedLine&, const LoggedLine&) = default;
};

struct Notice {
    QString title;
    QString code;
    int count = 0;
    LookupFilter filter;
};

// Installs recording hooks on construction; clears the sale, the hooks and the settings the
// sale reads on both ends.
class SaleRecorder {
public:
    SaleRecorder();
    ~SaleRecorder();
    SaleRecorder(const SaleRecorder&) = delete;
    SaleRecorder& operator=(const SaleRecorder&) = delete;

    std::vector<int> sounds;
    std::vector<LoggedLine> log;
    std::vector<Notice> notices;
    std::vector<SaleFocus> focus;
    std::vector<QString> errors;
    std::vector<Currency> customers;
    std::vector<Currency> coins;
    int coinAnswer = 0;  // what the dispenser answers (0 paid)
    std::vector<std::pair<QString, QString>> wav;
    int payments = 0;
    int keyLists = 0;
    int mergeAnswer = 0;
    int mergeAsked = 0;

    // Puts a goods line straight into line n (key, code, quantity, unit price, A price).
    static void putLine(int line, qint64 key, const QString& code, int qty, int price, int aPrice = 0);
};

void ResetSaleState();

// A key of the sales screen's entry line (a virtual-key number, platform::ui::vk) pressed as the
// screen runs it: the program's key actions installed, through the screen's guard.
void PressEntryKey(int vk);
