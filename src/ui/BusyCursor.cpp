/*
 * Keeps one process-wide count so that nested busy sections set the wait cursor once and restore
 * it once.
 */
#include "ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "foundation/Exceptions.h"

namespace merivo {

namespace {

int Count = 0;

}  // namespace

void IncBusyCursor() {
  if (Count == 0) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  ++Count;
}

void DecBusyCursor() {
  // Throws before decrementing, so the count never drops below 0.
  if (Count == 0) throw E_ORV("Invalid call to DecBusyCursor.");
  if (--Count == 0) QGuiApplication::restoreOverrideCursor();
}

int BusyCursorCount() { return Count; }

TBusyCursor::~TBusyCursor() {
  // The error is swallowed, since a destructor that throws during unwinding ends the program.
  try {
    DecBusyCursor();
  } catch (...) {
  }
}

}  // namespace merivo
