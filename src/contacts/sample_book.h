#pragma once
#include <QString>

// A sample contact book for trying the program and for the benchmarks:
// Chinese names, companies, departments, posts, mobile numbers, birthdays
// (some unrecorded), a group tree of a few levels and contacts filed in it.
// The same seed gives the same book.
struct SampleBookSummary {
    int groups = 0;
    int contacts = 0;
};

// Fills the open data file, which must hold no contacts and no groups yet,
// in one transaction. Throws AppError when the book is not empty.
SampleBookSummary makeSampleBook(int contacts, quint32 seed = 20261214, const QString& creator = {});
