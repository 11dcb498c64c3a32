#pragma once

#include <QString>
#include <QStringList>

// The command line of every X server the tests start, with a screen of `screenSize` ("1024x768x24").
// -displayfd 1: Xvfb takes the first free display number and prints it once it accepts clients, so parallel tests
// never collide. -noreset: by default the server resets when its last client leaves, and the reset drops any client
// still in its connection handshake; trayer starting while an xdotool poll ends then fails with "cannot open display"
// (seen about one start in fifteen on a loaded machine, never with -noreset).
inline QStringList xvfbArguments(const QString& screenSize)
{
    return { QStringLiteral("-displayfd"), QStringLiteral("1"),
             QStringLiteral("-nolisten"),  QStringLiteral("tcp"),
             QStringLiteral("-noreset"),   QStringLiteral("-screen"),
             QStringLiteral("0"),          screenSize };
}
