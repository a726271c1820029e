#pragma once

class QTableView;

// A list read row by row, as the windows' lists of contacts, groups and
// messages are: a click chooses the whole row, nothing is edited in place, no
// row numbers, and rows as low as their text allows. The selection mode is the
// caller's.
void showWholeRows(QTableView* list);
