#pragma once
// The remote-support window "원격제어", opened from the logon window's "R" button: the vendor's
// notice page, and buttons that start the remote-support tools installed on the PC.
//
// The tools are command lines from the machine settings (untLogOn.h); a button whose tool has
// no command is hidden. The notice page is fetched over HTTP when the window is shown (time-out
// kNoticeTimeoutMs) and shown in the window; a page that cannot be fetched leaves it empty.
// Notice server: built in (KORVANE_NOTICE_SERVICE_URL at build time), replaced by the
// environment variable KORVANE_NOTICE_SERVICE when it is set and not empty.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTextBrowser;
class QShowEvent;
class QHideEvent;
class QEvent;
namespace platform::ui {
class FocusSink;
}

inline constexpr int kNoticeTimeoutMs = 5000;

// The notice page's full address.
QString NoticePageUrl();

class TPcAnyFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPcAnyFrm(QWidget* parent = nullptr);
    ~TPcAnyFrm() override;

    QPushButton* KibExitBtn;     // "종료"
    QPushButton* TeamViewBtn;    // "Team Viewer 실행"
    QPushButton* ZookAgentBtn;   // "Zook Agent 실행"
    QPushButton* TeamView13Btn;  // "TV13"
    platform::ui::FocusSink* SetFocusBtn;
    QTextBrowser* WebBrowser1;

    void FormShow();
    void FormActivate();
    void KibExitBtnClick();
    void TeamViewBtnClick();
    void ZookAgentBtnClick();
    void TeamView13BtnClick();

    // The setting names of each tool button's commands, in the order they are started.
    static QStringList teamViewCommandNames();
    static QStringList zookAgentCommandNames();
    static QStringList teamView13CommandNames();

Q_SIGNALS:
    // The notice page's fetch ended (shown, or failed and left empty).
    void noticeFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void runTool(QPushButton* button, const QStringList& names);
    void fetchNotice();
    void noticeArrived();

    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> notice_;
};

inline TPcAnyFrm* PcAnyFrm = nullptr;
