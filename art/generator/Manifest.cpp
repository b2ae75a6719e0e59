/*
 * Reads the picture manifest from tab-separated text and answers lookups over its rows.
 * readManifest loads the file and hands its bytes to parseManifest, which checks line by line and
 * stops with a message at the first bad one. Rows gather in a local manifest that replaces the
 * caller's just at the end, so a failed parse leaves the caller's as it was. The lookups scan the
 * rows in order.
 */
#include "art/generator/Manifest.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace Art {

namespace {

// The column order is fixed: parseManifest reads fields[0] to fields[8] by position, so a column
// moved here must move there too.
const QStringList kHeader{QStringLiteral("path"),   QStringLiteral("libraries"), QStringLiteral("width"),
                          QStringLiteral("height"), QStringLiteral("rows"),      QStringLiteral("columns"),
                          QStringLiteral("kind"),   QStringLiteral("captions"),  QStringLiteral("use")};

// Sizes a picture may have: nothing the editor shows is larger than this.
constexpr int kMaxSide = 16384;
constexpr int kMaxCells = 255;

// Comparing with the number written back refuses spellings toInt accepts, such as "+5", "007" or "
// 12". value is overwritten even when the result is false.
bool positiveInt(const QString& text, int limit, int& value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value > 0 && value <= limit && text == QString::number(value);
}

} // namespace

QStringList Manifest::libraries() const
{
    QStringList all;
    for (const ManifestRow& row : rows) {
        for (const QString& library : row.libraries) {
            if (!all.contains(library)) {
                all.append(library);
            }
        }
    }
    all.sort();
    return all;
}

// The pointers lead into rows, so they hold until that vector changes or the manifest goes.
std::vector<const ManifestRow*> Manifest::rowsOf(const QString& library) const
{
    std::vector<const ManifestRow*> result;
    for (const ManifestRow& row : rows) {
        if (row.libraries.contains(library)) {
            result.push_back(&row);
        }
    }
    return result;
}

const ManifestRow* Manifest::find(const QString& path) const
{
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const ManifestRow& row) { return row.path == path; });
    return it == rows.end() ? nullptr : &*it;
}

bool parseManifest(const QByteArray& text, const QString& source, Manifest& out, QString& error)
{
    static const QRegularExpression pathPattern(QStringLiteral("^:/img/([a-z0-9_]+/)?[a-z0-9_]+\\.png$"));
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    static const QRegularExpression kindPattern(QStringLiteral("^[a-z][a-z0-9]*$"));

    Manifest result;
    QHash<QString, int> lineOfPath;
    bool headerSeen = false;
    const QList<QByteArray> lines = text.split('\n');
    for (int index = 0; index < lines.size(); ++index) {
        // Counts skipped lines too, so messages match the line in the file.
        const int lineNumber = index + 1;
        QString line = QString::fromUtf8(lines[index]);
        // Files with CR LF ends work too: a CR left on would spoil the header comparison and stay
        // in the last field.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Empty fields are kept, so a row without captions still has nine fields.
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString where = QStringLiteral("%1:%2: ").arg(source).arg(lineNumber);
        if (!headerSeen) {
            if (fields != kHeader) {
                error = where + QStringLiteral("the header must be: ") + kHeader.join(QLatin1Char(' '));
                return false;
            }
            headerSeen = true;
            continue;
        }
        if (fields.size() != kHeader.size()) {
            error = where + QStringLiteral("%1 fields, expected %2").arg(fields.size()).arg(kHeader.size());
            return false;
        }
        ManifestRow row;
        row.line = lineNumber;
        row.path = fields[0];
        const QString named = where + row.path + QStringLiteral(": ");
        if (!pathPattern.match(row.path).hasMatch()) {
            error = named +
                    QStringLiteral("a path is \":/img/\", an optional folder and a lower-case name ending \".png\"");
            return false;
        }
        if (const auto it = lineOfPath.constFind(row.path); it != lineOfPath.constEnd()) {
            error = named + QStringLiteral("duplicated path (first on line %1)").arg(*it);
            return false;
        }
        row.libraries = fields[1].split(QLatin1Char(','));
        for (const QString& library : row.libraries) {
            // An empty field splits into one empty name, which the pattern refuses; a trailing
            // comma fails the same way.
            if (!namePattern.match(library).hasMatch() || row.libraries.count(library) != 1) {
                error = named + QStringLiteral("bad or repeated library name \"%1\"").arg(library);
                return false;
            }
        }
        if (!positiveInt(fields[2], kMaxSide, row.width) || !positiveInt(fields[3], kMaxSide, row.height)) {
            error = named + QStringLiteral("width and height must be whole numbers from 1 to %1").arg(kMaxSide);
            return false;
        }
        if (!positiveInt(fields[4], kMaxCells, row.rows) || !positiveInt(fields[5], kMaxCells, row.columns)) {
            error = named + QStringLiteral("rows and columns must be whole numbers from 1 to %1").arg(kMaxCells);
            return false;
        }
        // The counts are at least 1 by now, so the remainders are defined. A 571 x 35 picture with
        // 3 rows fails, since 35 % 3 = 2.
        if (row.height % row.rows != 0 || row.width % row.columns != 0) {
            error = named + QStringLiteral("%1 x %2 does not divide into %3 rows and %4 columns")
                                .arg(row.width)
                                .arg(row.height)
                                .arg(row.rows)
                                .arg(row.columns);
            return false;
        }
        row.kind = fields[6];
        if (!kindPattern.match(row.kind).hasMatch()) {
            error = named + QStringLiteral("bad kind \"%1\"").arg(row.kind);
            return false;
        }
        // Splitting an empty string would give one empty caption instead of none.
        if (!fields[7].isEmpty()) {
            row.captions = fields[7].split(QLatin1Char(';'));
        }
        row.use = fields[8];
        lineOfPath.insert(row.path, lineNumber);
        result.rows.push_back(std::move(row));
    }
    // A header with no rows under it is accepted; a text without a header is not.
    if (!headerSeen) {
        error = source + QStringLiteral(": no header");
        return false;
    }
    out = std::move(result);
    return true;
}

bool readManifest(const QString& file, Manifest& out, QString& error)
{
    QFile in(file);
    // No text conversion, so the parser sees the file's own line ends.
    if (!in.open(QIODevice::ReadOnly)) {
        error = file + QStringLiteral(": cannot be read: ") + in.errorString();
        return false;
    }
    return parseManifest(in.readAll(), file, out, error);
}

} // namespace Art
