#include "platform/SettingsFile.h"

#include "platform/Cp949.h"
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
constexpr std::chrono::milliseconds kStartLockWait(2000);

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
    QString raw;         // the line's text, without its line end
    QString section;     // section lines: the name
    qsizetype sep = -1;  // entry lines: position of the '=' (name and value stay escaped in raw)
    QByteArray bytes;    // a line read from the file: its bytes with its line end, written back
                         // as they were; empty for a line this save writes
};

// The file as lines. A save writes back the bytes of every line it does not change.
struct Document {
    QByteArray bom;                                // a byte order mark before the first line
    QByteArray lineEnd = QByteArrayLiteral("\n");  // for written lines: the file's own (LF or CRLF)
    std::vector<Line> lines;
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
    return Line{LineKind::Section, u'[' + escape(section, true) + u']', section, -1, {}};
}

Line entryLine(const QString& name, const QString& value)
{
    const QString escapedName = escape(name, true);
    return Line{LineKind::Entry, escapedName + u'=' + escape(value, false), {}, escapedName.size(), {}};
}

// The text of one line: UTF-8, or code page 949 when the bytes are not UTF-8 (a value that
// another program wrote in the Korean code page).
QString decodeLine(QByteArrayView bytes)
{
    return bytes.isValidUtf8() ? QString::fromUtf8(bytes) : cp949ToText(bytes.toByteArray());
}

Document parseText(const QByteArray& data)
{
    Document doc;
    QByteArrayView rest(data);
    if (rest.startsWith("\xEF\xBB\xBF")) {
        doc.bom = QByteArrayLiteral("\xEF\xBB\xBF");
        rest = rest.sliced(3);
    }
    doc.lines.reserve(static_cast<size_t>(rest.count('\n')) + 1);
    bool firstEnd = true;
    while (!rest.isEmpty()) {
        qsizetype end = rest.indexOf('\n');
        end = end < 0 ? rest.size() : end + 1;
        const QByteArrayView bytes = rest.first(end);
        rest = rest.sliced(end);
        QByteArrayView text = bytes;
        if (text.endsWith('\n')) {
            text.chop(1);
            if (firstEnd && text.endsWith('\r'))
                doc.lineEnd = QByteArrayLiteral("\r\n");
            firstEnd = false;
        }
        if (text.endsWith('\r'))
            text.chop(1);
        Line line = parseLine(decodeLine(text));
        line.bytes = bytes.toByteArray();
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

QByteArray serialise(const Document& doc)
{
    QByteArray out = doc.bom;
    bool open = false;  // the line before has no line end (it was the file's last)
    for (const Line& line : doc.lines) {
        if (open)
            out += doc.lineEnd;
        if (!line.bytes.isEmpty())
            out += line.bytes;
        else
            out += line.raw.toUtf8() + doc.lineEnd;
        open = !out.endsWith('\n');
    }
    return out;
}

// The most a settings file holds: the counter's own is a few kilobytes.
constexpr qint64 kSettingsFileMax = 1 << 20;

// The bytes of the file, read without waiting: nothing when it is missing (`missing` set), and
// nothing either for what is no settings file (a FIFO, a device such as /dev/zero, a folder) or
// is larger than kSettingsFileMax, so that no read waits for a writer or reads without end.
std::optional<QByteArray> readSettingsBytes(const QString& path, bool& missing)
{
    missing = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    struct stat st {};
    std::optional<QByteArray> data;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kSettingsFileMax) {
        data.emplace();
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || data->size() + n > kSettingsFileMax) {
                data.reset();
                break;
            }
            if (n == 0)
                break;
            data->append(chunk, static_cast<qsizetype>(n));
        }
    }
    ::close(fd);
    return data;
}

// A missing file has no lines; nullopt when the file exists but cannot be read.
std::optional<Document> readDocument(const QString& path)
{
    bool missing = false;
    const std::optional<QByteArray> bytes = readSettingsBytes(path, missing);
    if (!bytes)
        return missing ? std::optional(Document{}) : std::nullopt;
    return parseText(*bytes);
}

// Calls visit(line) for every entry of the section (in every block of that name), in file order.
template <typename Visit>
void forEachEntry(const std::optional<Document>& doc, const QString& section, Visit visit)
{
    if (!doc)
        return;
    bool inSection = false;
    for (const Line& line : doc->lines) {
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
        if (valueOf(line) != value)
            line = entryLine(nameOf(line), value);  // the name keeps its first spelling
        for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it)
            lines.erase(lines.begin() + *it);
    } else if (insertAt >= 0) {
        lines.insert(lines.begin() + insertAt, entryLine(name, value));
    } else {
        if (!lines.empty() && !QStringView(lines.back().raw).trimmed().isEmpty())
            lines.push_back(Line{});  // a blank line before the new section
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

// The temporary copies beside the settings file are "<file>.tmp-" and six characters of mkstemp.
const QLatin1String kTempInfix(".tmp-");
constexpr qsizetype kTempRandom = 6;

// Syncs the folder itself, so that a rename in it survives a power loss.
bool syncFolder(const QString& dir)
{
    Descriptor fd(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

// Writes data to a new private file beside path (created 0600), syncs it, renames it over path
// and syncs the folder: the file is always either the old or the new one, whole, also after a
// power loss.
bool replaceFile(const QString& path, const QByteArray& data)
{
    QByteArray temp = QFile::encodeName(path + kTempInfix + QString(kTempRandom, u'X'));
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    const bool written = ::fchmod(fd.get(), 0600) == 0 && writeAll(fd.get(), data) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return syncFolder(QFileInfo(path).absolutePath());
}

// The temporary copies that a save killed half way left beside the file at path.
QStringList leftoverCopies(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + kTempInfix;
    QStringList out;
    const QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.size() == prefix.size() + kTempRandom)
            out.push_back(dir.filePath(name));
    }
    return out;
}

// Removes them; only while holding the lock, when no save of ours is under way.
void removeLeftoverCopies(const QString& path)
{
    for (const QString& copy : leftoverCopies(path))
        ::unlink(QFile::encodeName(copy).constData());
}

// The file a save replaces: the settings file, or the file it links to (the link stays).
QString replacedFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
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

bool settingsFileReadable(const QString& app) { return readDocument(settingsFilePath(app)).has_value(); }

QString GetSettingValue(const QString& app, const QString& section, const QString& name)
{
    QString result;
    forEachEntry(readDocument(settingsFilePath(app)), section, [&](const Line& line) {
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
    forEachEntry(readDocument(settingsFilePath(app)), section, [&](const Line& line) {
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
    const QString path = QFileInfo(settingsFilePath(app)).absoluteFilePath();
    if (!ensureFolder(QFileInfo(path).absolutePath()))
        return false;
    LockFile lock;
    if (lock.lock(path + QStringLiteral(".lock"), kLockWait) != LockFile::Result::Locked)
        return false;
    const QString target = replacedFile(path);
    removeLeftoverCopies(target);
    std::optional<Document> doc = readDocument(target);
    if (!doc)
        return false;  // present but unreadable: never replace it with a file of one value
    for (const SettingEntry& e : entries)
        setValue(doc->lines, section, e.first, e.second);
    return replaceFile(target, serialise(*doc));
}

int removeSettingsLeftovers(const QString& app)
{
    const QString path = QFileInfo(settingsFilePath(app)).absoluteFilePath();
    const QString target = replacedFile(path);
    const qsizetype found = leftoverCopies(target).size();
    if (found == 0)
        return 0;  // nothing to do: no lock file is made
    LockFile lock;
    if (lock.lock(path + QStringLiteral(".lock"), kStartLockWait) != LockFile::Result::Locked)
        return 0;  // a save is under way; the next save removes them
    removeLeftoverCopies(target);
    return static_cast<int>(found - leftoverCopies(target).size());
}

bool SaveSettingValue(const QString& app, const QString& section, const QString& name, const QString& value)
{
    return SaveSettingValues(app, section, {SettingEntry{name, value}});
}

}  // namespace platform
