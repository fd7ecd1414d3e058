#pragma once
// The customer purchase history "고객 상세 조회" (online only): a customer (the sale's, by number
// or through the customer look-up) and a month up to an end date; the slips and their goods
// lines; the reissue of a slip's receipt; the export to a spreadsheet and the printed report.

#include "backoffice/untCstGods.h"
#include "platform/grid/LookupDialog.h"

class QDateEdit;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class TCstGodsFrm : public platform::LookupDialog {
    Q_OBJECT
public:
    explicit TCstGodsFrm(QWidget* parent = nullptr);

    QPushButton* KibViewBtn;
    QPushButton* KibExitBtn;
    QDateEdit* DateTimePicker0;
    QLabel* Label3;
    QDateEdit* DateTimePicker1;
    QPushButton* KibPrintBtn;
    QLabel* Label2;
    QPushButton* KibCstHelpBtn;
    QLineEdit* KibCstNoTxt;
    QLineEdit* KibCstNameTxt;
    QLineEdit* KibCstCompTxt;
    QPushButton* KibHomeBtn;
    QPushButton* KibPgUpBtn;
    QPushButton* KibUpBtn;
    QPushButton* KibDnBtn;
    QPushButton* KibPgDnBtn;
    QPushButton* KibEndBtn;
    QPushButton* PrtDlgCmd;
    QPushButton* XlsViewBtn;
    QPushButton* XlsEditBtn;
    QPushButton* PrtViewBtn;
    QPushButton* PrtWriteBtn;

    void FormShow();
    void FormActivate();
    void DateTimePicker1Change();
    void KibViewBtnClick();
    void KibPrintBtnClick();
    void KibCstHelpBtnClick();
    void XlsBtnClick(int mode);
    void PrtBtnClick(int viewMode);
    // The history customer shown in the fields.
    const CstGodsCustomer& customer() const { return customer_; }
    void setCustomer(const CstGodsCustomer& customer);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cstNoKeyDown(int& key);
    void cstNoEnter();
    void cstNoLeave();
    void prepareBlankGrid();
    // A customer the cashier chose (by number or the look-up).
    void chooseCustomer(const CstGodsCustomer& customer);

    CstGodsCustomer customer_;
    QString savedNoText_;
    bool noEnterPressed_ = false;
    bool activated_ = false;
    bool customerChosen_ = false;  // since the last show
    bool helpOpen_ = false;
    bool printing_ = false;
    bool reportOpen_ = false;
};

// The sales screen's "sales by customer": shows the window modally (giCstGodsOpen 1 while it
// is shown).
void ShowCstGodsFrm(QWidget* parent);
