/*
 * Records a failure against the caller's source position, then throws so that control leaves the
 * running test function.
 */
#include "support/test_failure.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace norvane::test {

void failTest(const QString &message, const std::source_location &where)
{
    QTest::qFail(qPrintable(message), where.file_name(), int(where.line()));
    throw std::runtime_error(message.toStdString());
}

} // namespace norvane::test
