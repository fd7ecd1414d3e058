#pragma once
// The base of every list window: a modal window around one grid, a loading panel shown while
// a query fills the grid, pages of 20 rows, Enter or a double click chooses the active row,
// Esc closes with nothing chosen, digit keys as row shortcuts where the window wants them.
//
// Slip pickers add the picker bar: "조회 (F8)", the six paging buttons, "닫기", the function
// buttons (Enter, F1..F4, Del) whose captions and actions the window sets, and the toggles
// "일자(F11)" (당일/전일) and "조건(F12)" (정상/전체). F8 runs the query, F11 and F12 flip their
// toggle and run it again; a click on a toggle only changes it. The query runs once at the
// first activation after each show when the window asks for it, and a picker then makes the
// last row active. A list keeps each row's typed record with the row (showRows) and a choice
// reads it back (rowValue), never the display texts.

#include "platform/grid/SpreadGrid.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"

#include <QDialog>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace platform {

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int PageRows = 20;

    explicit LookupDialog(QWidget* parent = nullptr);

    SpreadGrid* grid() const { return grid_; }
    // The layout holding the grid; windows add their button bars above and below it.
    QVBoxLayout* body() const { return body_; }
    // "데이터 로딩 중 !": hidden except while loading.
    QFrame* loadingPanel() const { return loadingPanel_; }

    // While it lives: the loading panel and the busy cursor are shown, and the window has
    // painted before the work begins; at its end both go, also when the work fails.
    class Loading {
    public:
        explicit Loading(LookupDialog& dialog);
        ~Loading();
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        LookupDialog& dialog_;
        std::optional<ui::BusyCursor> busy_;
        int uncaught_;
    };
    bool isLoading() const { return loadingDepth_ > 0; }

    // Paging; without rows nothing moves. The grid takes the focus in every case.
    void moveFirst();
    void pageUp();
    void lineUp();
    void lineDown();
    void pageDown();
    void moveLast();

    // The chooser turns a row into the window's results and answers whether the window
    // closes. Without one the window closes with the row as its result.
    void setChooser(std::function<bool(int row)> chooser);
    // Chooses the active row; without an active row nothing happens and the grid keeps the
    // focus.
    void choose();
    // The row chosen at the last showing, 0 when nothing was chosen.
    int chosenRow() const { return chosenRow_; }

    // Digit keys 0..9 on the grid (main block or number pad) go here.
    void setDigitShortcut(std::function<void(int digit)> shortcut);
    // Further keys on the grid (F-keys ...), before the built-in ones; set key to 0 to
    // consume it.
    void setGridKeyDown(ui::KeyDownHandler handler);

    // The buttons do everything (date reports): the grid has no keys of the window's own (its
    // own cursor and page keys stay), a double click chooses nothing and Esc does not close the
    // window.
    void setButtonsOnly(bool on) { buttonsOnly_ = on; }
    // Esc closes the window all the same, from the grid as from any button (the day's reports,
    // left by one key as every other list window).
    void setEscapeCloses(bool on) { escapeCloses_ = on; }

    // ---- The query ----
    // The routine that fills the grid (it runs behind the loading panel and busy cursor).
    void setQuery(std::function<void()> query);
    // Runs the query now (a re-entered call does nothing); pickers then make the last row active.
    void runQuery();
    // The query runs at the first activation after every show.
    void setQueryOnFirstActivation(bool on) { queryOnActivate_ = on; }
    // After the query the last row becomes the active one (slip pickers).
    void setLastRowAfterQuery(bool on) { lastRowAfterQuery_ = on; }

    // Fills the grid with one row per record: texts from its cells, its text colour
    // (foreColor, a Windows colour number, -1 for the grid's own) and the record itself as
    // the row's value.
    template <class Row>
    void showRows(const std::vector<Row>& rows)
    {
        grid_->SetMaxRows(0);
        grid_->SetMaxRows(static_cast<int>(rows.size()));
        int n = 0;
        for (const Row& row : rows) {
            ++n;
            grid_->SetRowTexts(n, row.cells);
            if (row.foreColor >= 0)
                grid_->SetRowForeColor(n, ui::colorFromWin(row.foreColor));
            grid_->SetRowData(n, QVariant::fromValue(row));
        }
    }
    // The record of a row (default: the active row); none without one.
    template <class Row>
    std::optional<Row> rowValue(int row = -1) const
    {
        if (row < 0)
            row = grid_->ActiveRow();
        const QVariant v = grid_->RowData(row);
        if (row < 1 || !v.canConvert<Row>())
            return std::nullopt;
        return v.value<Row>();
    }

    // ---- The picker bar ----
    // Builds the bar (once) above the grid and routes F8, F11 and F12.
    void addPickerBar();
    bool hasPickerBar() const { return KibViewBtn != nullptr; }
    // 전일 selected (false: 당일); 전체 selected (false: 정상).
    bool previousDay() const;
    bool allRows() const;
    // 당일 and 정상.
    void resetToggles();
    void toggleDay();
    void toggleRows();

    QPushButton* KibViewBtn = nullptr;
    QPushButton* KibHomeBtn = nullptr;
    QPushButton* KibPgUpBtn = nullptr;
    QPushButton* KibUpBtn = nullptr;
    QPushButton* KibDnBtn = nullptr;
    QPushButton* KibPgDnBtn = nullptr;
    QPushButton* KibEndBtn = nullptr;
    QPushButton* KibExitBtn = nullptr;
    QPushButton* KibEnterBtn = nullptr;
    QPushButton* KibF01Btn = nullptr;
    QPushButton* KibF02Btn = nullptr;
    QPushButton* KibF03Btn = nullptr;
    QPushButton* KibF04Btn = nullptr;
    QPushButton* KibDelBtn = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* KibDate0Opt = nullptr;
    QRadioButton* KibDate1Opt = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* KibSelt0Opt = nullptr;
    QRadioButton* KibSelt1Opt = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void moveTo(int row);
    void placeLoadingPanel();
    void gridKeyDown(int& key, Qt::KeyboardModifiers shift);

    SpreadGrid* grid_;
    QVBoxLayout* body_;
    QFrame* loadingPanel_;
    QLabel* loadingLabel_;
    int loadingDepth_ = 0;
    int chosenRow_ = 0;
    std::function<bool(int)> chooser_;
    std::function<void(int)> digitShortcut_;
    ui::KeyDownHandler extraKeys_;
    std::function<void()> query_;
    bool querying_ = false;
    bool activated_ = false;
    bool queryOnActivate_ = false;
    bool lastRowAfterQuery_ = false;
    bool buttonsOnly_ = false;
    bool escapeCloses_ = false;
};

}  // namespace platform
