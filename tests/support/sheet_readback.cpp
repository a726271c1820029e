/*
 * Two separate readers turn a spreadsheet file into rows a test can compare. FreeXL reads an .xls
 * cell by cell inside this process and keeps numbers and text apart as variants. LibreOffice runs
 * as a child process and writes a CSV into a temporary folder, which splitCsv then parses, so that
 * way yields strings only.
 */
#include "sheet_readback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <freexl.h>

std::optional<XlsReadBack> readXlsWithFreeXl(const QString& path)
{
    const void* handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return std::nullopt;
    XlsReadBack out;
    const char* name = nullptr;
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The sheet is selected first because the dimensions and the cells are read from the active
    // worksheet.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_get_worksheet_name(handle, 0, &name) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        freexl_close(handle);
        return std::nullopt;
    }
    out.sheetName = QString::fromUtf8(name);
    for (unsigned int r = 0; r < rows; ++r) {
        QVariantList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
                freexl_close(handle);
                return std::nullopt;
            }
            switch (cell.type) {
            case FREEXL_CELL_INT:
                // Widened so that a test meets one number type: 5 comes back as 5.0 whether the
                // file stores it as an integer or as a double.
                row.append(double(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                row.append(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                row.append(QString::fromUtf8(cell.value.text_value));
                break;
            default:
                row.append(QVariant());
            }
        }
        out.rows.append(row);
    }
    freexl_close(handle);
    return out;
}

bool haveLibreOffice()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

QList<QStringList> splitCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // True while the current row has read at least one character. A closing line break clears it,
    // so "a,b\n" gives one row and no empty second one, while the last line of "a,b\nc" is still
    // kept.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        any = true;
        if (quoted) {
            // Inside quotes a doubled quote stands for one, so "a""b" becomes a"b; the index skips
            // the second so that it does not end the field.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row << field;
            field.clear();
            rows << row;
            row.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any) {
        row << field;
        rows << row;
    }
    return rows;
}

std::optional<QList<QStringList>> convertWithLibreOffice(const QString& path)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return std::nullopt;
    // Removed with all its contents on return, so the CSV has to be read and split before that.
    QTemporaryDir work;
    // A profile of its own, so a LibreOffice the user runs does not take the job.
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    QProcess office;
    QStringList arguments{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless")};
    // A CSV file is read as UTF-8, as a spreadsheet program reads a file that
    // starts with the byte-order mark (the command line would take the
    // system's code page).
    if (QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        arguments << QStringLiteral("--infilter=CSV:44,34,76");
    arguments << QStringLiteral("--convert-to") << QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76")
              << QStringLiteral("--outdir") << work.path() << path;
    office.start(soffice, arguments);
    if (!office.waitForFinished(180000))
        return QList<QStringList>();
    // LibreOffice replaces only the last suffix, hence completeBaseName: a.b.xls is looked for as
    // a.b.csv. A conversion that failed shows here as a file that cannot be opened.
    QFile csv(QDir(work.path()).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly))
        return QList<QStringList>();
    return splitCsv(QString::fromUtf8(csv.readAll()));
}
