#pragma once
// Stand-in for the sales screen until it is part of the program: the logon shows it after a
// successful logon, as an empty main window titled with the cashier's name, so that the start
// is whole. Closing it ends the program the way the sales screen's exit does: both database
// connections are closed and the companion programs started at logon are ended.

#include <QMainWindow>

class QCloseEvent;

class TSdiMainStub : public QMainWindow {
    Q_OBJECT
public:
    explicit TSdiMainStub(QWidget* parent = nullptr);

    // Shows the window for the cashier just logged on and runs its start-up.
    void ShowAfterLogOn();

protected:
    void closeEvent(QCloseEvent* event) override;
};

inline TSdiMainStub* SdiMainStub = nullptr;
