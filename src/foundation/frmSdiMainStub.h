#pragma once
// The main window the logon hands over to. The program entry installs the maker of the sales
// screen (gfnMakeSdiMain); without one (tests of the logon) this plain window stands in: an
// empty main window titled with the cashier's name. Closing the plain window ends the program
// the way the sales screen's exit does: both database connections are closed and the companion
// programs started at logon are ended.

#include <QMainWindow>

#include <functional>
#include <memory>

class QCloseEvent;

class TSdiMainStub : public QMainWindow {
    Q_OBJECT
public:
    explicit TSdiMainStub(QWidget* parent = nullptr);

    // Shows the window for the cashier just logged on and runs its start-up.
    virtual void ShowAfterLogOn();

protected:
    void closeEvent(QCloseEvent* event) override;
};

inline TSdiMainStub* SdiMainStub = nullptr;
// Makes the window of the main-window place; empty: the plain stand-in.
inline std::function<std::unique_ptr<TSdiMainStub>()> gfnMakeSdiMain;
