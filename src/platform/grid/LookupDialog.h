#pragma once
// The base of every list window: a modal window around one grid, a loading panel shown while
// a query fills the grid, pages of 20 rows, Enter or a double click chooses the active row,
// Esc closes with nothing chosen, digit keys as row shortcuts where the window wants them.

#include "platform/grid/SpreadGrid.h"
#include "platform/ui/Guards.h"
#include "platform/ui/KeyHandlers.h"

#include <QDialog>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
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

protected:
    void showEvent(QShowEvent* event) override;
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
};

}  // namespace platform
