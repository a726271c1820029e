// The contact book catching up after a send stamped the last-SMS date of its
// recipients: 50,000 contacts spread evenly over a 1,000,000-contact book (not
// the first ones, whose slots a plain search meets first), with the main
// window's view open, unsorted and sorted by the date. Beside it in the same
// run: the whole book read again, and the catch-up a contact at a time as the
// send did it before (contactSaved per id, measured once: it takes long).
//   bench_contact_stamps [RECIPIENTS] [CONTACTS] [--skip-per-contact]
#include "contacts/contact_book.h"
#include "contacts/contact_list_model.h"
#include "platform/clock.h"
#include "sample_book_file.h"
#include "store/contact_table.h"
#include "store/database.h"
#include "store/ole_date.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {
using BenchBook::medianMs;
using BenchBook::Timing;

void line(const char* what, const Timing& t)
{
    std::printf("%-62s %9.1f ms wall %9.1f ms cpu\n", what, t.wall, t.cpu);
    std::fflush(stdout);
}

// Every n-th contact's mobile number, so the stamped contacts lie all over the book.
QStringList spreadNumbers(int recipients, int contacts)
{
    const int step = std::max(1, contacts / std::max(1, recipients));
    QStringList numbers;
    QSqlQuery q = runQuery(QStringLiteral("SELECT Mobiletel FROM KSMS_lxr WHERE Mobiletel <> '' ORDER BY auto"));
    for (int row = 0; q.next(); ++row)
        if (row % step == step / 2 && numbers.size() < recipients)
            numbers << q.value(0).toString();
    return numbers;
}
} // namespace

int main(int argc, char** argv)
{
    BenchBook::makeIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool skipPerContact = args.contains(QStringLiteral("--skip-per-contact"));
    QStringList numbersArgs = args;
    numbersArgs.removeAll(QStringLiteral("--skip-per-contact"));
    const int recipients = numbersArgs.size() > 0 ? numbersArgs[0].toInt() : 50000;
    const int contacts = numbersArgs.size() > 1 ? numbersArgs[1].toInt() : 1000000;
    const QString sample = BenchBook::ensure(contacts, argv[0]);

    QTemporaryDir dir;
    BenchBook::openCopy(sample, dir);
    const double today = OleDate::fromDate(Clock::current().today());
    const QStringList numbers = spreadNumbers(recipients, contacts);
    std::vector<qint64> stamped;
    {
        Transaction transaction;
        stamped = ContactTable::stampLastDate(numbers, today);
        transaction.commit();
    }
    std::printf("%d contacts stamped, spread over a book of %d (ids %lld .. %lld)\n", int(stamped.size()),
                contacts, stamped.empty() ? 0LL : stamped.front(), stamped.empty() ? 0LL : stamped.back());

    ContactBook book;
    book.load();
    book.finishLoading();
    auto view = std::make_unique<ContactListModel>(&book, Clock::current().today());
    const auto reloadBook = [&] {
        book.load();
        book.finishLoading();
    };
    const auto stampInPlace = [&] { book.contactsStamped(stamped, Clock::current().today()); };

    line("catch-up: contactsStamped, one view unsorted", medianMs(stampInPlace, 7));
    view->sort(ContactListModel::LastDateColumn, Qt::DescendingOrder);
    line("catch-up: contactsStamped, one view sorted by last-SMS date", medianMs(stampInPlace, 7));
    view->sort(ContactListModel::NameColumn, Qt::AscendingOrder);
    line("catch-up: contactsStamped, one view sorted by name", medianMs(stampInPlace, 7));
    line("  baseline: the whole book read again (load)", medianMs(reloadBook, 3));
    if (!skipPerContact) {
        // An unsorted view, as the main window opens.
        view = std::make_unique<ContactListModel>(&book, Clock::current().today());
        line("  before: contactSaved per stamped contact, one view", medianMs(
                                                                         [&] {
                                                                             for (qint64 id : stamped)
                                                                                 book.contactSaved(id);
                                                                         },
                                                                         1));
    }
    BenchBook::printProcessCpu();
    Database::close();
    return 0;
}
