/*
 * Takes the logon's decisions and returns them as values, without starting a program or opening a
 * database. The settings check splits both connection texts into DbSettingParts, tests each for
 * completeness and then compares the database names. Companion commands come from the machine
 * settings, and the driver check walks the list of required files in order.
 */
#include "foundation/untLogOn.h"

#include "foundation/untSetup.h"
#include "foundation/untStrings.h"

#include <QFileInfo>
#include <QLibraryInfo>

bool DbSettingParts::complete() const
{
    if (fileDatabase)
        return !database.isEmpty();
    return !server.isEmpty() && !database.isEmpty() && !user.isEmpty() && !password.isEmpty();
}

DbSettingParts SplitDbSetting(const QString& setting)
{
    DbSettingParts parts;
    if (StrSplit(setting, QStringLiteral(";"), 1) < 5)
        return parts;
    // The fields are read from the shared array gsSplitB, so no other split may run between
    // StrSplit and these lines. Its index is 0-based: gsSplitB[4] is field 5.
    parts.server = StrMid(gsSplitB[0], 8, 0);
    parts.database = StrMid(gsSplitB[4], 10, 0);
    parts.user = StrMid(gsSplitB[2], 5, 0);
    parts.password = StrMid(gsSplitB[3], 5, 0);
    parts.fileDatabase = gsSplitB[1].contains(QStringLiteral("{SQLite}"), Qt::CaseInsensitive);
    return parts;
}

QString CheckLogOnSettings(const QString& mainSetting, const QString& posSetting)
{
    const DbSettingParts main = SplitDbSetting(mainSetting);
    const DbSettingParts pos = SplitDbSetting(posSetting);
    // The first failing test decides the message, so two incomplete settings report only the main
    // one.
    if (!main.complete())
        return QStringLiteral("* 메인 설정을 확인하세요 !");
    if (!pos.complete())
        return QStringLiteral("* 포스 설정을 확인하세요 !");
    // Servers are not compared: equal database names are refused even when the servers differ.
    if (StrUCase(main.database) == StrUCase(pos.database))
        return QStringLiteral("* 메인 포스 DB명이 동일합니다 !");
    return {};
}

CompanionPlan PlanCompanions(int setSoundOff, int selectSoundOff, int setVb6Ic, int setVan)
{
    CompanionPlan plan;
    plan.tts = setSoundOff == 0 && selectSoundOff == 0;
    plan.tic = setVb6Ic == 1;
    // The IC card program takes precedence: setVb6Ic 1 with setVan 4 plans only tic, while 0 with
    // 4 plans fdk.
    plan.fdk = !plan.tic && setVan == 4;
    return plan;
}

QString CompanionCommand(const QString& name, const QString& fallback)
{
    // Trimming comes first, so a stored value of blanks also gives the fallback.
    const QString command = StrTrim(GetSetting(KibPanme, KibPosSet, name));
    return command.isEmpty() ? fallback : command;
}

QStringList RemoteToolCommands(const QStringList& names)
{
    QStringList commands;
    for (const QString& name : names)
        if (const QString command = CompanionCommand(name); !command.isEmpty())
            commands << command;
    return commands;
}

QStringList RequiredDriverFiles(const QStringList& settings, const QString& pluginDir)
{
    const QString dir = (pluginDir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::PluginsPath) : pluginDir) +
                        QStringLiteral("/sqldrivers/");
    QStringList files{dir + QStringLiteral("libqsqlite.so")};
    for (const QString& setting : settings)
        if (setting.contains(QStringLiteral("{PostgreSQL}"), Qt::CaseInsensitive)) {
            // One PostgreSQL setting is enough; stopping here keeps the driver from being listed
            // twice.
            files << dir + QStringLiteral("libqsqlpsql.so");
            break;
        }
    return files;
}

QString MissingDriverFile(const QStringList& settings, const QString& pluginDir)
{
    // The SQLite driver heads the list, so it is the one reported when both files are absent.
    for (const QString& file : RequiredDriverFiles(settings, pluginDir))
        if (!QFileInfo::exists(file))
            return file;
    return {};
}
