// A sheet on its way to the staging: the header search, the columns, the
// blank-row rule and the digits. The first byte picks the sheet: odd, the
// rest is an .xls file read through FreeXL (from a file, as FreeXL reads
// only files); even, the rest is rows split at '\n' and cells at '\t', so
// that inputs reach the header names quickly.
//
// Every staged row has digits, and only digits, in a phone; no more rows are
// staged than the sheet had.
//
// FreeXL 1.0.6 (Debian 12) crashes on some damaged files and reads past its
// buffers on others (tests/fixtures/import/xls_*.xls came from here): the
// reader runs it in a child process, so such a file ends in the reader's
// refusal, and this process goes on. The child inherits the fuzzer's crash
// handler, though: a FreeXL crash there still leaves a crash-* file in the
// findings while the run goes on and ends well; only a finding of a run that
// failed is ours. The over-read and the 4 KB FreeXL keeps of a file it fails
// to open are not reported at all, so the children live to answer.
#include "exchange/import_staging.h"
#include "exchange/sheet_readers.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
bool digitsOnly(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::vector<QStringList> rowsOf(const QByteArray& bytes)
{
    std::vector<QStringList> rows;
    for (const QByteArray& line : bytes.split('\n'))
        rows.push_back(QString::fromUtf8(line).split(u'\t'));
    return rows;
}

std::vector<QStringList> xlsRowsOf(const QByteArray& bytes)
{
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/sheet.xls");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
    file.close();
    return readXlsFile(path, SheetLimits{MostImportedRows, 25, 200}).rows;
}
} // namespace

extern "C" const char* __asan_default_suppressions()
{
    return "interceptor_via_lib:libfreexl.so.1\n";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfreexl.so.1\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const std::vector<QStringList> rows = (data[0] & 1) ? xlsRowsOf(rest) : rowsOf(rest);
    const std::vector<SelectionRow> staged = stageSheetRows(rows);
    if (staged.size() > rows.size())
        std::abort();
    for (const SelectionRow& row : staged)
        if ((row.tel.isEmpty() && row.zj.isEmpty()) || !digitsOnly(row.tel) || !digitsOnly(row.zj))
            std::abort();
    return 0;
}
