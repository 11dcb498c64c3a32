// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>
#include <ctime>
#include <vector>

// What the benchmarks measure besides wall time, and how they sum up a run.

// Nearest-rank percentile of `values` (0 < fraction <= 1; 0.5 is the median); 0 when there are none.
double percentile(std::vector<double> values, double fraction);

// CPU time in milliseconds of this thread (CLOCK_THREAD_CPUTIME_ID) or of all the process's threads
// (CLOCK_PROCESS_CPUTIME_ID): what work costs, whatever else the shared machine is running.
double cpuMilliseconds(clockid_t clock);

// A field of /proc/<pid>/status given in kB ("VmRSS:" the resident memory now, "VmHWM:" its peak), in MB; 0 when the
// process or the field is not there.
double statusMegabytes(qint64 pid, const char* field);
