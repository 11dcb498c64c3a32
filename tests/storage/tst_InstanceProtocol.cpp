// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/InstanceProtocol.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The messages between the running app and later launches or commands: what a stream of bytes reads as, whether it
// arrives at once or a byte at a time, and what breaks its framing.
class tst_InstanceProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data();
    void reading();
    void encodedMessagesReadBack_data();
    void encodedMessagesReadBack();
};

namespace {

// Each message as "word:payload".
QByteArrayList readAll(InstanceProtocol::Reader& reader, bool& malformed)
{
    // The loop drains the reader: it takes messages until one is incomplete or broken, so one call
    // may return none, one or several. Messages found before a break are still returned.
    QByteArrayList messages;
    InstanceProtocol::Message message;
    for (;;) {
        switch (reader.take(message)) {
        case InstanceProtocol::Reader::State::complete:
            // `continue` applies to the `for`, not to the `switch`, so the next message is taken
            // from the bytes that remain.
            messages.append(message.word + ':' + message.payload);
            continue;
        case InstanceProtocol::Reader::State::malformed:
            // The flag is only ever raised here, so the caller has to start it at false.
            malformed = true;
            return messages;
        case InstanceProtocol::Reader::State::incomplete:
            return messages;
        }
    }
}

} // namespace

void tst_InstanceProtocol::reading_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QByteArrayList>("messages");
    QTest::addColumn<bool>("malformed");

    QTest::newRow("show, as every launch sends it") << QByteArray("show\n") << QByteArrayList { "show:" } << false;
    QTest::newRow("ok, as every app answers it") << QByteArray("ok\n") << QByteArrayList { "ok:" } << false;
    QTest::newRow("payload with line breaks and NUL")
        << QByteArray("copy 7\na\nb\0c\nd", 15) << QByteArrayList { QByteArray("copy:a\nb\0c\nd", 12) } << false;
    QTest::newRow("length 0") << QByteArray("copy 0\n") << QByteArrayList { "copy:" } << false;
    // Nothing separates a payload from the next header: the length 3 covers "bad", and "ok" starts
    // on the very next byte.
    QTest::newRow("two messages") << QByteArray("error 3\nbadok\n") << QByteArrayList { "error:bad", "ok:" } << false;
    QTest::newRow("payload not all there yet") << QByteArray("copy 10\nabc") << QByteArrayList {} << false;
    // Without the line feed the length is still open, since "copy 1" may go on as "copy 10".
    QTest::newRow("header not all there yet") << QByteArray("copy 1") << QByteArrayList {} << false;
    QTest::newRow("after a message, a broken one") << QByteArray("show\nShow\n") << QByteArrayList { "show:" } << true;

    QTest::newRow("upper case") << QByteArray("SHOW\n") << QByteArrayList {} << true;
    QTest::newRow("empty line") << QByteArray("\n") << QByteArrayList {} << true;
    QTest::newRow("word too long") << QByteArray(33, 'a') + '\n' << QByteArrayList {} << true;
    // Unlike the row above, no line feed ever comes; the reader has to give up on length alone
    // instead of buffering on.
    QTest::newRow("no line feed where the header must end") << QByteArray(60, 'a') << QByteArrayList {} << true;
    QTest::newRow("length with a leading zero") << QByteArray("copy 05\nabcde") << QByteArrayList {} << true;
    QTest::newRow("negative length") << QByteArray("copy -1\n") << QByteArrayList {} << true;
    QTest::newRow("length not a number") << QByteArray("copy 1x\nab") << QByteArrayList {} << true;
    QTest::newRow("two spaces") << QByteArray("copy  1\na") << QByteArrayList {} << true;
    // Built from the constant, so the row stays one past the limit when the limit changes.
    QTest::newRow("length over the maximum")
        << QByteArray("copy " + QByteArray::number(InstanceProtocol::maximumPayload + 1) + '\n') << QByteArrayList {}
        << true;
    // 10000000000 does not fit in 32 bits; cut down to them it would read as 1410065408.
    QTest::newRow("length of eleven digits") << QByteArray("copy 10000000000\n") << QByteArrayList {} << true;
}

void tst_InstanceProtocol::reading()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArrayList, messages);
    QFETCH(bool, malformed);

    InstanceProtocol::Reader whole;
    whole.append(stream);
    bool wholeMalformed = false;
    QCOMPARE(readAll(whole, wholeMalformed), messages);
    QCOMPARE(wholeMalformed, malformed);

    // The same stream as a socket may deliver it: one byte per read.
    InstanceProtocol::Reader piecewise;
    bool piecewiseMalformed = false;
    QByteArrayList read;
    for (const char byte : std::as_const(stream)) {
        piecewise.append(QByteArrayView(&byte, 1));
        // Draining after every byte means `take` is mostly called on a partial message, which must
        // leave the bytes so far in place for the next round.
        read += readAll(piecewise, piecewiseMalformed);
        if (piecewiseMalformed)
            break;
    }
    QCOMPARE(read, messages);
    QCOMPARE(piecewiseMalformed, malformed);
}

void tst_InstanceProtocol::encodedMessagesReadBack_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("payload");

    QByteArray everyByte;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        everyByte.append(static_cast<char>(i));
    QTest::newRow("show") << QByteArray("show") << QByteArray();
    QTest::newRow("every byte value") << QByteArray("copy") << everyByte;
    // One repeat is 13 bytes in UTF-8, so the payload is 5,200,000 bytes; `maximumPayload` must
    // not drop below that, or this row reads as malformed.
    QTest::newRow("four megabytes of text") << QByteArray("copy") << u"Grüße 🎉\n"_s.repeated(400'000).toUtf8();
    QTest::newRow("error with a message") << QByteArray("error") << u"the clipboard did not take the text"_s.toUtf8();
}

void tst_InstanceProtocol::encodedMessagesReadBack()
{
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, payload);

    const InstanceProtocol::Message sent { word, payload };
    InstanceProtocol::Reader reader;
    // Two copies in one append: if encoding or reading miscounts the first by a byte, the second
    // no longer starts at its header.
    reader.append(InstanceProtocol::encode(sent) + InstanceProtocol::encode(sent));
    for (int i = 0; i < 2; ++i) {
        // Declared anew each round, so the second comparison cannot pass on what the first left
        // behind.
        InstanceProtocol::Message received;
        QCOMPARE(reader.take(received), InstanceProtocol::Reader::State::complete);
        QCOMPARE(received, sent);
    }
    // Both messages must be consumed to the last byte, line feeds of the headers included.
    QCOMPARE(reader.bufferedSize(), 0);
}

QTEST_GUILESS_MAIN(tst_InstanceProtocol)
#include "tst_InstanceProtocol.moc"
