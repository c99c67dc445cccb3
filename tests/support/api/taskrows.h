#pragma once

#include "api/apitypes.h"

#include <QByteArray>
#include <QString>
#include <QtTest>

// Rows of a reply as the request road hands them over, written as a JSON array of objects of
// strings ('[{"id":"1","name":"a"}]').
taskMapList rowsOf(const QByteArray& json);
taskMapList rowsOf(const char* json);
taskMapList rowsOf(const QString& json);

// The rows again as compact JSON, for failure messages.
QString describe(const taskMapList& rows);

// Compares two row lists and shows both as JSON when they differ.
#define COMPARE_ROWS(actual, expected) \
    QVERIFY2((actual) == (expected), qPrintable(describe(actual) + "\n   expected " + describe(expected)))
