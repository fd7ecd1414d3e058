#pragma once
// The start-up and logon state that outlives the logon window, and the logon's decisions that
// need no window: checking the two connection settings, which companion programs to start,
// and which database driver files the program needs.
//
// Companion programs are command lines from the machine settings (KibPanme / KibPosSet), started
// detached through the process launcher (platform/ProcessLauncher.h):
//   gsSetTtsCmd   the voice program              (default "tts", found on the PATH)
//   gsSetTicCmd   the IC card program             (default "tic")
// Remote-support tools of the remote-support window (no default: a button without a command
// is hidden):
//   gsSetTeamViewCmd, gsSetTeamViewCmd2   TeamViewer, tried in this order (both are started)
//   gsSetZookAgentCmd, gsSetZookAgentCmd2 the ZOOK agent, the same way
//   gsSetTeamView13Cmd                    the TeamViewer 13 installer

#include <QString>
#include <QStringList>

#include <functional>

// ---- Globals set at start-up and logon ----
// Selection colour of every list grid (Windows colour number: red 135, green 206, blue 235).
inline int giGridSelColor = 0;
// 1 once the start of the voice program / the IC card program was requested at logon.
inline int giTtsStarted = 0;
inline int giTicStarted = 0;
// 1 while the FDK agent started at logon runs.
inline int giFdkStarted = 0;

// ---- Counter options (machine settings of the same names, "1" or "0"; the options dialog) ----
inline int GiSelectPrintOnOff = 0;  // 1: the payment asks whether to print the receipt
inline int GiSelectSoundOff = 0;    // 1: no voice output (read at start: the voice program stays off)
inline int GiSelectCdpClear = 0;    // 1: the customer display clears its total after a payment
// The VAT share sent with card and cash-receipt approvals: 0 없음, 1 100%, 2 50%. The one
// holder of the shop-wide setting "PosCardTaxSelt": loaded by the sales screen at its start
// (GetPosCardTaxSelt), shown and changed by the options dialog, read by the card and
// cash-receipt jobs (VanTaxOptionScope, the IC program's mailbox).
inline int giSetVanCardTaxSelt = 0;

// ---- FDK agent ----
// Start and stop of the FDK payment agent, installed by the payment side; each returns its
// result text and sets giFdkStarted. While none is installed the logon starts no agent.
inline std::function<QString()> gfnFdkStart;
inline std::function<QString()> gfnFdkStop;

// ---- Connection settings as the logon reads them ----
// The four parts of a connection setting, taken by position after a ";" split: server = field 1
// from its 8th character, database = field 5 from its 10th, user = field 3 from its 5th,
// password = field 4 from its 5th (the prefixes are skipped by length, not checked). Fewer than
// five fields give four empty parts. fileDatabase: field 2 names the {SQLite} driver, whose
// database part is a file path and which needs no server, user or password.
struct DbSettingParts {
    QString server;
    QString database;
    QString user;
    QString password;
    bool fileDatabase = false;

    // Every part the engine needs is there.
    bool complete() const;
};
DbSettingParts SplitDbSetting(const QString& setting);

// The message that refuses these connection settings at logon, or an empty text when they may
// be used: "* 메인 설정을 확인하세요 !", "* 포스 설정을 확인하세요 !" or
// "* 메인 포스 DB명이 동일합니다 !" (database names compared with a-z upper-cased).
QString CheckLogOnSettings(const QString& mainSetting, const QString& posSetting);

// Which companion programs the logon starts.
struct CompanionPlan {
    bool tts = false;  // the voice program
    bool tic = false;  // the IC card program
    bool fdk = false;  // the FDK agent
};
// The voice program unless sound is switched off in the setup or in the options; the IC card
// program when card jobs go through it; otherwise the FDK agent when that network is chosen (4).
CompanionPlan PlanCompanions(int setSoundOff, int selectSoundOff, int setVb6Ic, int setVan);

// The command line kept under name in the machine settings, or fallback when it is empty.
QString CompanionCommand(const QString& name, const QString& fallback = {});
// The command lines of a remote-support button (empty ones left out).
QStringList RemoteToolCommands(const QStringList& names);

// The Qt SQL driver plug-in files the program needs for these connection settings: always the
// SQLite driver, the PostgreSQL driver too when a setting names {PostgreSQL}. Full paths, in
// pluginDir (default: Qt's plug-in folder).
QStringList RequiredDriverFiles(const QStringList& settings, const QString& pluginDir = {});
// The first of those files that does not exist, or an empty text.
QString MissingDriverFile(const QStringList& settings, const QString& pluginDir = {});
