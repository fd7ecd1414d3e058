#include "platform/SettingsFile.h"

#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace platform {
namespace {

constexpr std::chrono::milliseconds kLockWait(10000);

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// ---- escaping --------------------------------------------------------------------------------

// key: section names and value names, which also escape the characters that shape a line.
QString escape(const QString& text, bool key)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case 0:
            out += QLatin1String("\\0");
            break;
        case u'=':
        case u'[':
        case u']':
        case u';':
        case u'#':
            if (key)
                out += u'\\';
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'0':
            out += QChar(0);
            break;
        default:
            out += next;
        }
    }
    return out;
}

// Position of the first '=' that is not escaped; -1 when none.
qsizetype separatorOf(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\')
            ++i;
        else if (line[i] == u'=')
            return i;
    }
    return -1;
}

// ---- the file as lines -------------------------------------------------------------------------

enum class LineKind { Other, Section, Entry };

struct Line {
    LineKind kind = LineKind::Other;
    QString raw;         // the line as it stands in the file
    QString section;     // section lines: the name
    qsizetype sep = -1;  // entry lines: position of the '=' (name and value stay escaped in raw)
};

QStringView rawName(const Line& line) { return QStringView(line.raw).left(line.sep); }
QString nameOf(const Line& line) { return unescape(rawName(line)); }
QString valueOf(const Line& line) { return unescape(QStringView(line.raw).mid(line.sep + 1)); }

// Compares without unescaping (and allocating) when the name holds no escape.
bool hasName(const Line& line, const QString& name)
{
    const QStringView raw = rawName(line);
    if (!raw.contains(u'\\'))
        return raw.compare(name, Qt::CaseInsensitive) == 0;
    return sameName(unescape(raw), name);
}

Line parseLine(QString raw)
{
    Line line;
    const QStringView t = QStringView(raw).trimmed();
    if (!t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#')) {
        if (t.startsWith(u'[') && t.endsWith(u']') && t.size() >= 2) {
            line.kind = LineKind::Section;
            line.section = unescape(t.mid(1, t.size() - 2));
        } else if ((line.sep = separatorOf(raw)) >= 0) {
            line.kind = LineKind::Entry;
        }
    }
    line.raw = std::move(raw);
    return line;
}

Line sectionLine(const QString& section)
{
    return Line{LineKind::Section, u'[' + escape(section, true) + u']', section, -1};
}

Line entryLine(const QString& name, const QString& value)
{
    const QString escapedName = escape(name, true);
    return Line{LineKind::Entry, escapedName + u'=' + escape(value, false), {}, escapedName.size()};
}

std::vector<Line> parseText(const QByteArray& data)
{
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    std::vector<Line> lines;
    lines.reserve(static_cast<size_t>(text.count(u'\n')) + 1);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QString raw = text.mid(start, end - start);
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        lines.push_back(parseLine(std::move(raw)));
        start = end + 1;
    }
    return lines;
}

QByteArray serialise(const std::vector<Line>& lines)
{
    QString text;
    for (const Line& line : lines) {
        text += line.raw;
        text += u'\n';
    }
    return text.toUtf8();
}

// A missing file has no lines; nullopt when the file exists but cannot be read.
std::optional<std::vector<Line>> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? std::nullopt : std::optional(std::vector<Line>{});
    return parseText(file.readAll());
}

// Calls visit(line) for every entry of the section (in every block of that name), in file order.
template <typename Visit>
void forEachEntry(const std::optional<std::vector<Line>>& lines, const QString& section, Visit visit)
{
    if (!lines)
        return;
    bool inSection = false;
    for (const Line& line : *lines) {
        if (line.kind == LineKind::Section)
            inSection = sameName(line.section, section);
        else if (inSection && line.kind == LineKind::Entry)
            if (!visit(line))
                return;
    }
}

void setValue(std::vector<Line>& lines, const QString& section, const QString& name, const QString& value)
{
    qsizetype found = -1;
    qsizetype insertAt = -1;  // after the last non-blank line of the first block of the section
    bool inSection = false;
    bool firstBlockDone = false;
    std::vector<qsizetype> duplicates;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines.size()); ++i) {
        const Line& line = lines[static_cast<size_t>(i)];
        if (line.kind == LineKind::Section) {
            if (inSection)
                firstBlockDone = true;
            inSection = sameName(line.section, section);
            if (inSection && !firstBlockDone && insertAt < 0)
                insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (!firstBlockDone && !QStringView(line.raw).trimmed().isEmpty())
            insertAt = i + 1;
        if (line.kind == LineKind::Entry && hasName(line, name)) {
            if (found < 0)
                found = i;
            else
                duplicates.push_back(i);
        }
    }
    if (found >= 0) {
        Line& line = lines[static_cast<size_t>(found)];
        line = entryLine(nameOf(line), value);  // the name keeps its first spelling
        for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it)
            lines.erase(lines.begin() + *it);
    } else if (insertAt >= 0) {
        lines.insert(lines.begin() + insertAt, entryLine(name, value));
    } else {
        if (!lines.empty() && !QStringView(lines.back().raw).trimmed().isEmpty())
            lines.push_back(Line{});
        lines.push_back(sectionLine(section));
        lines.push_back(entryLine(name, value));
    }
}

// ---- writing ---------------------------------------------------------------------------------

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Writes data to a new private file beside path, syncs it and renames it over path: the file
// is always either the old or the new one, whole.
bool replaceFile(const QString& path, const QByteArray& data)
{
    QByteArray temp = QFile::encodeName(path + QStringLiteral(".tmp-XXXXXX"));
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    const bool written = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), data) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// The folder of the file exists; a folder created here is private to the user.
bool ensureFolder(const QString& dir)
{
    const QFileInfo info(dir);
    if (info.isDir())
        return true;
    if (info.exists() || !QDir().mkpath(dir))
        return false;
    return ::chmod(QFile::encodeName(dir).constData(), 0700) == 0;
}

}  // namespace

QString settingsFilePath(const QString& app)
{
    const QString own = qEnvironmentVariable("KORVANE_SETTINGS");
    if (!own.isEmpty())
        return own;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/korvane/") + fileSafeName(app) + QStringLiteral(".ini");
}

QString GetSettingValue(const QString& app, const QString& section, const QString& name)
{
    QString result;
    forEachEntry(readLines(settingsFilePath(app)), section, [&](const Line& line) {
        if (!hasName(line, name))
            return true;
        result = valueOf(line);
        return false;
    });
    return result;
}

std::vector<SettingEntry> settingEntries(const QString& app, const QString& section)
{
    std::vector<SettingEntry> entries;
    QSet<QString> seen;  // case-folded names: the first of equal names counts
    forEachEntry(readLines(settingsFilePath(app)), section, [&](const Line& line) {
        QString name = nameOf(line);
        const QString folded = name.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            entries.emplace_back(std::move(name), valueOf(line));
        }
        return true;
    });
    return entries;
}

QStringList settingNames(const QString& app, const QString& section)
{
    QStringList names;
    for (const SettingEntry& e : settingEntries(app, section))
        names.append(e.first);
    return names;
}

bool SaveSettingValues(const QString& app, const QString& section, const std::vector<SettingEntry>& entries)
{
    QString path = QFileInfo(settingsFilePath(app)).absoluteFilePath();
    if (!ensureFolder(QFileInfo(path).absolutePath()))
        return false;
    LockFile lock;
    if (lock.lock(path + QStringLiteral(".lock"), kLockWait) != LockFile::Result::Locked)
        return false;
    // A settings file that is a link: replace the file it points to, keep the link.
    const QFileInfo info(path);
    if (info.isSymLink())
        path = info.symLinkTarget();
    std::optional<std::vector<Line>> lines = readLines(path);
    if (!lines)
        return false;  // present but unreadable: never replace it with a file of one value
    for (const SettingEntry& e : entries)
        setValue(*lines, section, e.first, e.second);
    return replaceFile(path, serialise(*lines));
}

bool SaveSettingValue(const QString& app, const QString& section, const QString& name, const QString& value)
{
    return SaveSettingValues(app, section, {SettingEntry{name, value}});
}

}  // namespace platform
