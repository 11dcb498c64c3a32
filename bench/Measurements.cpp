// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Measurements.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>

// Reduces samples, CPU clocks and /proc status text to single figures, with no state shared
// between the functions.
double percentile(std::vector<double> values, double fraction)
{
    // The unsigned size() - 1 below would wrap around on an empty vector.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 before truncation rounds to the nearest index: the median of four values gives
    // 0.5 * 3 + 0.5 = 2, the upper middle one.
    const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values.at(std::min(rank, values.size() - 1));
}

double cpuMilliseconds(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double statusMegabytes(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Trimming drops the padding after the field name, so the first word is the number: 20480
        // kB gives 20.
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toDouble()
                / 1024.0;
    }
    return 0;
}
