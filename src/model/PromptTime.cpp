#include "PromptTime.h"

#include <chrono>

namespace PromptTime {

double now()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return static_cast<double>(sinceEpoch.count()) / 1e6 - referenceDateOffset;
}

QDateTime toDateTime(double secondsSinceReferenceDate)
{
    const auto msecs = static_cast<qint64>((secondsSinceReferenceDate + referenceDateOffset) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

double fromDateTime(const QDateTime& dateTime)
{
    return static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

} // namespace PromptTime
