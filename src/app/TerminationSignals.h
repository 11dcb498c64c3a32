// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the main thread. The handler only writes the signal number to
// one end of a socket pair (async-signal-safe); a QSocketNotifier on the other end reads it in the event loop,
// where flushing the library and quitting are allowed. One instance at a time; the previous handlers come back
// when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier* m_notifier = nullptr;
    // False when the socket pair or a handler could not be set up; the default actions then stay in place.
    bool m_installed = false;
};
