// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StorageTestSupport.h"
#include "storage/PromptRepository.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace StorageTestSupport;

// Runs loading, saving, keeping aside and cleaning up on real files, and compares bytes,
// permission bits, error numbers and the names left in the folder. Slots ending in _data supply
// rows that QFETCH reads in the slot of the same name, and every row starts with an empty m_dir.
// Loads return either a value or an error, so the tests check which one they hold before asking
// for the error. The environment variables and the test mode are shared by the whole process:
// initTestCase() sets them first, and the default-folder test restores what it changes.
class tst_PromptRepository : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void defaultFolderFollowsXdgDataHome_data();
    void defaultFolderFollowsXdgDataHome();

    void saveCreatesMissingFolders();
    void saveReplacesWholeFile();
    void saveFileMode_data();
    void saveFileMode();
    void saveFailsWhenFolderPathIsTaken_data();
    void saveFailsWhenFolderPathIsTaken();
    void saveLoadRoundTrip_data();
    void saveLoadRoundTrip();
    void loadRefusesWhatIsNotARegularFile_data();
    void loadRefusesWhatIsNotARegularFile();

    void loadRejectsInvalidDocuments_data();
    void loadRejectsInvalidDocuments();
    void loadChecksSchemaVersion_data();
    void loadChecksSchemaVersion();
    void loadPassesPlatformErrors_data();
    void loadPassesPlatformErrors();

    void saveWritesThroughSymbolicLinks_data();
    void saveWritesThroughSymbolicLinks();
    void savedIdentityIsTheOneReadBack_data();
    void savedIdentityIsTheOneReadBack();
    void contentHashIgnoresHowBytesArrive();
    void unencodableSaveLeavesTheFileAlone();
    void staleTemporaryFilesAreRemovedAndNothingElse();

    void keepAsideMovesFileBeside();
    void keepAsideNeverOverwritesEarlierFiles();
    void keepAsideWithNothingToKeep_data();
    void keepAsideWithNothingToKeep();

private:
    QString path(const QString& relative) const { return m_dir->filePath(relative); }

    // Plays the user's home for the whole run, while m_dir is replaced for every row.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PromptRepository::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Nothing below may reach the real home folder, not even the default-folder test that leaves test mode.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // A value inherited from the caller's environment would take precedence over HOME and lead
    // lookups out of m_home.
    qunsetenv("XDG_DATA_HOME");
    // A local zone away from UTC, so that a stamp taken in local time would show.
    qputenv("TZ", "XST-05:30");
    QStandardPaths::setTestModeEnabled(true);
}

void tst_PromptRepository::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_PromptRepository::defaultFolderFollowsXdgDataHome_data()
{
    QTest::addColumn<QString>("xdgDataHome");
    // Both columns are relative to m_home. A null xdgDataHome means the variable is unset, not set
    // to an empty value.
    QTest::addColumn<QString>("expected");

    QTest::newRow("XDG_DATA_HOME set") << u"xdg/data"_s << u"xdg/data/Quillbox"_s;
    QTest::newRow("XDG_DATA_HOME unset: ~/.local/share") << QString() << u".local/share/Quillbox"_s;
}

void tst_PromptRepository::defaultFolderFollowsXdgDataHome()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, expected);

    // In test mode Qt returns a fixed test location and ignores XDG_DATA_HOME, so the real rule
    // can only be seen with it off. The guard restores both settings even when a comparison fails
    // and returns early.
    QStandardPaths::setTestModeEnabled(false);
    const auto restore = qScopeGuard([] {
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("XDG_DATA_HOME");
    });
    if (xdgDataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(xdgDataHome)));

    const PromptRepository repository;
    QCOMPARE(repository.directoryPath(), m_home.filePath(expected));
    QCOMPARE(repository.filePath(), m_home.filePath(expected + u"/prompts.json"_s));
    QCOMPARE(PromptRepository::defaultDirectoryPath(), repository.directoryPath());
    // Working out the location creates nothing.
    QCOMPARE(folderEntries(m_home.path()), QStringList());
}

void tst_PromptRepository::saveCreatesMissingFolders()
{
    // None of the three levels exists yet, so the save has to create deep, er and Quillbox before
    // it can write.
    const PromptRepository repository(path(u"deep/er/Quillbox"_s));
    const PromptDocument document = makeDocument(3, 40);

    QCOMPARE(repository.save(document, repository.filePath()), SaveResult());

    QCOMPARE(folderEntries(repository.directoryPath()), QStringList { u"prompts.json"_s });
    QCOMPARE(readBytes(repository.filePath()), encoded(document));
    // Looks at the topmost folder the save created and only at its read bit for others: mode 0700
    // passes, 0755 fails.
    QCOMPARE(QFileInfo(path(u"deep"_s)).permissions() & QFile::ReadOther, QFile::Permissions());
}

void tst_PromptRepository::saveReplacesWholeFile()
{
    const PromptRepository repository(m_dir->path());
    // The large document goes first. A save that wrote over the old file without cutting it would
    // leave the tail of the large one behind the small one.
    const PromptDocument large = makeDocument(20, 500);
    const PromptDocument small = makeDocument(1, 3);

    QCOMPARE(repository.save(large, repository.filePath()), SaveResult());
    QCOMPARE(repository.save(small, repository.filePath()), SaveResult());

    QCOMPARE(readBytes(repository.filePath()), encoded(small));
    QCOMPARE(folderEntries(m_dir->path()), QStringList { u"prompts.json"_s });
}

void tst_PromptRepository::saveFileMode_data()
{
    QTest::addColumn<int>("existingMode");
    QTest::addColumn<int>("expectedMode");

    // -1 means that no file exists beforehand; values from 0 up are modes to set on an existing
    // one.
    QTest::newRow("new file is private to the user") << -1 << 0600;
    // A save that puts a new file in place of the old one has to carry the mode over, or 0644
    // would turn into the 0600 of a new file.
    QTest::newRow("existing file keeps its permissions") << 0644 << 0644;
}

void tst_PromptRepository::saveFileMode()
{
    QFETCH(int, existingMode);
    QFETCH(int, expectedMode);

    const PromptRepository repository(m_dir->path());
    const QByteArray file = QFile::encodeName(repository.filePath());
    if (existingMode >= 0) {
        QVERIFY(writeBytes(repository.filePath(), "old"));
        // Set explicitly because the mode a file is created with depends on the umask of the test
        // run.
        QCOMPARE(::chmod(file.constData(), mode_t(existingMode)), 0);
    }

    QCOMPARE(repository.save(makeDocument(1, 1), repository.filePath()), SaveResult());

    struct stat status;
    QCOMPARE(::stat(file.constData(), &status), 0);
    // The mask drops the file type bits: a regular file's 0100644 becomes 0644.
    QCOMPARE(int(status.st_mode & 0777), expectedMode);
}

void tst_PromptRepository::saveFailsWhenFolderPathIsTaken_data()
{
    QTest::addColumn<QString>("folder");

    QTest::newRow("folder is a file") << u"taken"_s;
    QTest::newRow("a parent folder is a file") << u"taken/Quillbox"_s;
}

void tst_PromptRepository::saveFailsWhenFolderPathIsTaken()
{
    QFETCH(QString, folder);

    // An ordinary file sits where a folder is needed, either as the library folder itself or as
    // its parent. Both must end in ENOTDIR, with the file untouched and nothing new beside it.
    QVERIFY(writeBytes(path(u"taken"_s), "in the way"));
    const PromptRepository repository(path(folder));

    const SaveResult result = repository.save(makeDocument(2, 10), repository.filePath());

    QVERIFY(result);
    QCOMPARE(result->kind(), PromptRepositoryError::Kind::platform);
    QCOMPARE(result->errorNumber(), ENOTDIR);
    QCOMPARE(result->errorDescription(), platformText(ENOTDIR));
    QCOMPARE(readBytes(path(u"taken"_s)), QByteArray("in the way"));
    QCOMPARE(folderEntries(m_dir->path()), QStringList { u"taken"_s });
}

void tst_PromptRepository::saveLoadRoundTrip_data()
{
    QTest::addColumn<PromptDocument>("document");

    QTest::newRow("empty library") << PromptDocument {};
    QTest::newRow("many prompts keep their order") << makeDocument(200, 30);

    PromptDocument texts = makeDocument(1, 0);
    // Mixes letters that take several UTF-8 bytes, quotes that JSON has to escape, and a character
    // that takes two UTF-16 units.
    texts.prompts[0].title = u"Ünïcödé \"quoted\" / slashed \U0001F600"_s;
    // The carriage return must survive beside its newline, and U+0001 may appear in JSON only in
    // escaped form.
    texts.prompts[0].body = u"Line one\nLine\ttwo\r\n{{file}} \\ back\u2028slash\u0001"_s;
    // One time is negative with a fraction, the other very small. The written digits must be exact
    // enough for both doubles to compare equal after reading.
    texts.prompts[0].createdAt = -12.75;
    texts.prompts[0].updatedAt = 1e-7;
    QTest::newRow("texts and times survive exactly") << texts;

    PromptDocument older = makeDocument(2, 5);
    // Saving must not raise the version to the current one: 1 goes in and 1 comes back.
    older.schemaVersion = 1;
    QTest::newRow("the caller's version is written as given") << older;
}

void tst_PromptRepository::saveLoadRoundTrip()
{
    QFETCH(PromptDocument, document);
    const PromptRepository repository(m_dir->path());

    QCOMPARE(repository.save(document, repository.filePath()), SaveResult());
    const auto loaded = repository.loadDocument(repository.filePath());

    // The conditional keeps error() from being called on a successful load, since the message may
    // be evaluated even when the check passes.
    QVERIFY2(loaded, qPrintable(loaded ? QString() : loaded.error().errorDescription()));
    // Compared before the whole document because QCOMPARE prints both numbers, while the QVERIFY
    // below can only say that something differs.
    QCOMPARE(loaded.value().schemaVersion, document.schemaVersion);
    QVERIFY(loaded.value() == document);
}

// A library read from a pipe has no size to go by: the buffer has to grow as the bytes arrive, and the result
// must be the whole document, still parsed in place.
void tst_PromptRepository::loadRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expectedText");

    // A named pipe with no writer would block the reader for ever; a link to an endless device would fill the memory.
    QTest::newRow("a named pipe") << u"fifo"_s << u"Not a regular file (a named pipe)"_s;
    QTest::newRow("a link to an endless device") << u"device"_s << u"Not a regular file (a device)"_s;
    QTest::newRow("a socket") << u"socket"_s << u"Not a regular file (a socket)"_s;
    QTest::newRow("a file over the size limit") << u"huge"_s << u"File too large (over 1024 MiB)"_s;
}

void tst_PromptRepository::loadRefusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, expectedText);
    const QString library = path(u"prompts.json"_s);
    const QByteArray name = QFile::encodeName(library);
    int socket = -1;
    if (kind == "fifo"_L1) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == "device"_L1) {
        // The link itself is harmless; the refusal must come from what it leads to, since links to
        // regular files are accepted elsewhere in these tests.
        QVERIFY(QFile::link(u"/dev/zero"_s, library));
    } else if (kind == "socket"_L1) {
        socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // sun_path is a fixed array, 108 bytes on Linux. The strict comparison leaves room for the
        // closing zero byte that the zeroed struct supplies: a name of 107 bytes fits, one of 108
        // does not.
        QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // Binding is enough to create the socket's entry in the folder; nobody has to listen on
        // it.
        QCOMPARE(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    } else {
        // Sparse: one byte over the limit costs no disk space, and nothing may be read before the refusal.
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(PromptRepository::maximumFileSize + 1));
    }
    // Built after the branches because it copies the descriptor: set up earlier, it would hold -1
    // and leave the socket open.
    const auto closeSocket = qScopeGuard([socket] {
        if (socket >= 0)
            ::close(socket);
    });

    const auto loaded = PromptRepository(m_dir->path()).loadDocument(library);

    QVERIFY(!loaded);
    // Reported as a platform error rather than an invalid document, since the content was never
    // judged.
    QCOMPARE(loaded.error().kind(), PromptRepositoryError::Kind::platform);
    QCOMPARE(loaded.error().errorDescription(), expectedText);
}

void tst_PromptRepository::loadRejectsInvalidDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray valid = encoded(makeDocument(2, 10));
    // An empty file is not an empty library: it is refused, like the others below.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("a JSON array") << QByteArray("[]");
    QTest::newRow("no schemaVersion") << QByteArray(R"({ "prompts" : [] })");
    // Half of a valid file begins correctly, so only the missing end gives it away.
    QTest::newRow("cut off in the middle") << valid.left(valid.size() / 2);
    QTest::newRow("not JSON at all") << QByteArray("schemaVersion = 2");
}

void tst_PromptRepository::loadRejectsInvalidDocuments()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(path(u"prompts.json"_s), bytes));

    const auto loaded = PromptRepository(m_dir->path()).loadDocument(path(u"prompts.json"_s));

    QVERIFY(!loaded);
    // All five inputs must give the same error, with no hint of which rule was broken.
    QCOMPARE(loaded.error(), PromptRepositoryError::invalidDocument());
    QCOMPARE(loaded.error().errorDescription(), u"The selected file is not a valid Quillbox document."_s);
}

void tst_PromptRepository::loadChecksSchemaVersion_data()
{
    // The row values are wrapped in qint64() because Qt Test requires the type streamed in to
    // match the column's type exactly.
    QTest::addColumn<qint64>("version");
    QTest::addColumn<QString>("expectedError");

    QTest::newRow("3 is unsupported") << qint64(3) << u"This prompt file uses unsupported schema version 3."_s;
    // Too large for 32 bits: cut down to that size it would become 1912276171, and the message
    // would show the wrong number.
    QTest::newRow("a large version is unsupported")
        << qint64(1234567890123) << u"This prompt file uses unsupported schema version 1234567890123."_s;
    // An empty text marks a version that must load. Among these rows only versions above 2 are
    // refused; zero and negative ones are accepted.
    QTest::newRow("2 is current") << qint64(2) << QString();
    QTest::newRow("1 loads as 1") << qint64(1) << QString();
    QTest::newRow("0 loads") << qint64(0) << QString();
    QTest::newRow("a negative version loads") << qint64(-4) << QString();
}

void tst_PromptRepository::loadChecksSchemaVersion()
{
    QFETCH(qint64, version);
    QFETCH(QString, expectedError);

    PromptDocument document = makeDocument(2, 10);
    document.schemaVersion = version;
    // Written straight to disk instead of through save(), so that only loading is under test.
    QVERIFY(writeBytes(path(u"prompts.json"_s), encoded(document)));

    const auto loaded = PromptRepository(m_dir->path()).loadDocument(path(u"prompts.json"_s));

    if (expectedError.isEmpty()) {
        QVERIFY(loaded);
        QVERIFY(loaded.value() == document);
    } else {
        QVERIFY(!loaded);
        QCOMPARE(loaded.error(), PromptRepositoryError::unsupportedSchema(version));
        QCOMPARE(loaded.error().errorDescription(), expectedError);
    }
}

void tst_PromptRepository::loadPassesPlatformErrors_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expectedErrno");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("missing file") << u"absent.json"_s << ENOENT << u"No such file or directory"_s;
    QTest::newRow("a folder") << u"folder"_s << EISDIR << u"Is a directory"_s;
}

void tst_PromptRepository::loadPassesPlatformErrors()
{
    QFETCH(QString, name);
    QFETCH(int, expectedErrno);
    QFETCH(QString, expectedText);
    // Made for both rows, although only the second one tries to load it.
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));

    const auto loaded = PromptRepository(m_dir->path()).loadDocument(path(name));

    QVERIFY(!loaded);
    QCOMPARE(loaded.error().kind(), PromptRepositoryError::Kind::platform);
    QCOMPARE(loaded.error().errorNumber(), expectedErrno);
    QCOMPARE(loaded.error().errorDescription(), expectedText);
}

void tst_PromptRepository::saveWritesThroughSymbolicLinks_data()
{
    QTest::addColumn<bool>("linkedFile");
    QTest::addColumn<bool>("linkedFolder");

    QTest::newRow("prompts.json is a link") << true << false;
    QTest::newRow("the folder is reached through a link") << false << true;
    QTest::newRow("both") << true << true;
}

void tst_PromptRepository::saveWritesThroughSymbolicLinks()
{
    QFETCH(bool, linkedFile);
    QFETCH(bool, linkedFolder);
    // The real file lives in "dotfiles/quillbox.json"; the library folder and/or its prompts.json lead there.
    QVERIFY(QDir(m_dir->path()).mkpath(u"dotfiles"_s));
    // The rows give three layouts. File link: Quillbox is a real folder whose prompts.json leads
    // to dotfiles/quillbox.json. Folder link: Quillbox leads to dotfiles, where the file must be
    // named prompts.json to be found. Both: Quillbox leads to dotfiles, and the prompts.json in
    // there leads to quillbox.json beside it.
    const QString target = path(linkedFile ? u"dotfiles/quillbox.json"_s : u"dotfiles/prompts.json"_s);
    // Holds a different document at first, so a save that landed anywhere else would leave old
    // bytes here.
    QVERIFY(writeBytes(target, encoded(makeDocument(1, 4))));
    QString folder = path(u"dotfiles"_s);
    if (linkedFolder) {
        QVERIFY(QFile::link(folder, path(u"Quillbox"_s)));
        folder = path(u"Quillbox"_s);
    } else if (linkedFile) {
        QVERIFY(QDir(m_dir->path()).mkpath(u"Quillbox"_s));
        folder = path(u"Quillbox"_s);
    }
    // With both links, this path already passes through the folder link, so the new link is
    // created inside dotfiles.
    if (linkedFile)
        QVERIFY(QFile::link(target, folder + u"/prompts.json"_s));
    const PromptRepository repository(folder);

    const PromptDocument document = makeDocument(3, 20);
    QCOMPARE(repository.save(document, repository.filePath()), SaveResult());

    // Renaming a new file over the link would give the right content but turn the link into a
    // regular file. An intact target shows that did not happen.
    if (linkedFile)
        QCOMPARE(QFileInfo(repository.filePath()).symLinkTarget(), target);
    QCOMPARE(readBytes(target), encoded(document));
    QVERIFY(repository.loadDocument(repository.filePath()).value() == document);
    // The temporary file went beside the target and left nothing behind (with both links, the file's link lives in
    // the linked folder itself).
    QStringList expected { QFileInfo(target).fileName() };
    if (linkedFile && linkedFolder)
        expected.append(u"prompts.json"_s);
    // The comparison depends on order: with both links the list is built as quillbox.json,
    // prompts.json and has to become prompts.json, quillbox.json.
    expected.sort();
    QCOMPARE(folderEntries(path(u"dotfiles"_s)), expected);
}

void tst_PromptRepository::savedIdentityIsTheOneReadBack_data()
{
    QTest::addColumn<int>("prompts");
    QTest::addColumn<int>("bodyLength");
    QTest::newRow("a few prompts") << 4 << 30;
    // Written in many pieces, hashed in many blocks.
    QTest::newRow("several megabytes") << 3000 << 1000;
}

void tst_PromptRepository::savedIdentityIsTheOneReadBack()
{
    QFETCH(int, prompts);
    QFETCH(int, bodyLength);
    const PromptRepository repository(m_dir->path());
    LibraryFileIdentity written;
    // The optional last argument receives the identity worked out during the save, so the caller
    // need not read the file again to learn it.
    QCOMPARE(repository.save(makeDocument(prompts, bodyLength), repository.filePath(), &written), SaveResult());
    const auto loaded = repository.loadDocumentWithIdentity(repository.filePath());
    QVERIFY(loaded);
    QCOMPARE(loaded.value().identity, written);
    // Rules out that the two identities agree only because neither hash was filled in.
    QVERIFY(written.contentHash != 0);
    QVERIFY(PromptRepository::statusOf(repository.filePath()).value().sameFileUnchanged(written));

    // Rewritten in place with the same bytes (a touch): the file is not the same unchanged one, the bytes are.
    QVERIFY(writeBytes(repository.filePath(), readBytes(repository.filePath())));
    const auto touched = repository.loadDocumentWithIdentity(repository.filePath());
    QCOMPARE(touched.value().identity.contentHash, written.contentHash);
    // For a missing file statusOf() succeeds with a status whose exists() is false, so absence is
    // not an error here.
    QVERIFY(!PromptRepository::statusOf(path(u"absent.json"_s)).value().exists());
}

// A save hashes the file as it writes it, in pieces of its own; reading hashes it whole. Both must agree for any cut.
void tst_PromptRepository::contentHashIgnoresHowBytesArrive()
{
    QByteArray bytes(200'000, Qt::Uninitialized);
    // The fixed seed gives the same bytes and the same cuts in every run, so a failure can be
    // repeated.
    QRandomGenerator random(7);
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    const quint64 whole = LibraryFileIdentity::hashOf(bytes);
    for (int round = 0; round < 50; ++round) {
        ContentHash hash;
        qsizetype at = 0;
        while (at < bytes.size()) {
            // bounded() excludes its limit, so even rounds draw 0 to 299 bytes and odd rounds 0 to
            // 69,999. A draw of 0 feeds an empty piece, which must not change the hash, and the
            // loop simply draws again. The minimum keeps the last piece inside the buffer: with
            // 150 bytes left and 200 drawn, 150 are taken.
            const qsizetype piece = std::min<qsizetype>(bytes.size() - at, random.bounded(round % 2 ? 70'000 : 300));
            hash.add(QByteArrayView(bytes).sliced(at, piece));
            at += piece;
        }
        QCOMPARE(hash.result(), whole);
    }
    // One byte less must change the result, so the end of the data cannot be left out of the hash.
    QVERIFY(LibraryFileIdentity::hashOf(bytes.left(bytes.size() - 1)) != whole);
}

// A text that is not valid Unicode stops the save part way through writing: the library stays as it was and the
// half-written temporary file goes.
void tst_PromptRepository::unencodableSaveLeavesTheFileAlone()
{
    const PromptRepository repository(m_dir->path());
    const PromptDocument saved = makeDocument(2, 10);
    QCOMPARE(repository.save(saved, repository.filePath()), SaveResult());
    // Large, with the fault only in its last prompt, so that much of the file has gone out before
    // the bad text is met.
    PromptDocument broken = makeDocument(3000, 1000);
    // 0xD800 is the first half of a surrogate pair. At the end of the text it has no second half,
    // so it cannot be encoded as UTF-8.
    broken.prompts.last().body += QChar(char16_t(0xD800));

    const SaveResult result = repository.save(broken, repository.filePath());
    QVERIFY(result);
    QCOMPARE(result->errorNumber(), EILSEQ);
    QCOMPARE(readBytes(repository.filePath()), encoded(saved));
    // The listing includes names that start with a dot, as the stale-file test relies on, so a
    // leftover temporary file would show up here.
    QCOMPARE(folderEntries(m_dir->path()), QStringList { u"prompts.json"_s });
}

void tst_PromptRepository::staleTemporaryFilesAreRemovedAndNothingElse()
{
    const PromptRepository repository(m_dir->path());
    // These qualify by name: hexadecimal digits between ".prompts.json." and ".tmp", sixteen in
    // one case and three in the other. Removal needs both such a name and enough age.
    const QStringList stale { u".prompts.json.1f2e3d4c5b6a7980.tmp"_s, u".prompts.json.abc.tmp"_s };
    // The first entry has a qualifying name and is protected by its age alone. The others are made
    // just as old as the stale files and are protected by their names alone.
    const QStringList kept {
        u".prompts.json.0123456789abcdef.tmp"_s, // a save in progress: too young
        u".prompts.json.not-hex.tmp"_s,
        u"prompts.json"_s,
        u"notes.txt"_s,
        u".prompts.json.tmp"_s,
        u"prompts.json.unreadable-20260101T000000Z"_s,
    };
    for (const QString& name : stale + kept)
        QVERIFY(writeBytes(path(name), "x"));
    // Two minutes old, against the limit of 60 seconds used below.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
    // mid(1) leaves out the first kept file, whose modification time stays at the moment it was
    // written.
    for (const QString& name : stale + kept.mid(1)) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // The return value is the number of files removed, 2 here.
    QCOMPARE(repository.removeStaleTemporaryFiles(std::chrono::seconds(60)), int(stale.size()));

    QStringList expected = kept;
    expected.sort();
    QCOMPARE(folderEntries(m_dir->path()), expected);
}

void tst_PromptRepository::keepAsideMovesFileBeside()
{
    const PromptRepository repository(m_dir->path());
    QVERIFY(writeBytes(repository.filePath(), "{ not quite JSON"));

    const auto kept = repository.keepAside(repository.filePath());

    QVERIFY(kept);
    const QString keptName = QFileInfo(kept.value()).fileName();
    // The name must end right after the Z: a counter is added only when the plain name is taken.
    QVERIFY2(QRegularExpression(u"^prompts\\.json\\.unreadable-\\d{8}T\\d{6}Z$"_s).match(keptName).hasMatch(),
             qPrintable(keptName));
    QCOMPARE(QFileInfo(kept.value()).absolutePath(), m_dir->path());
    QCOMPARE(readBytes(kept.value()), QByteArray("{ not quite JSON"));
    QCOMPARE(folderEntries(m_dir->path()), QStringList { keptName });
    // The stamp is the current time in UTC, not in the local zone (five and a half hours away here).
    QDateTime stamp = QDateTime::fromString(keptName.section(u'-', 1), u"yyyyMMdd'T'HHmmss'Z'"_s);
    // The quoted Z in the format is plain text, so the parsed value counts as local time until
    // this line declares the same digits to be UTC.
    stamp.setTimeSpec(Qt::UTC);
    // Ten minutes of tolerance is plenty for a slow run, while a stamp in local time would be
    // 19,800 seconds off.
    QVERIFY2(qAbs(stamp.secsTo(QDateTime::currentDateTimeUtc())) < 600, qPrintable(keptName));

    // The store writes next; the kept file stays as it is.
    QCOMPARE(repository.save(makeDocument(1, 1), repository.filePath()), SaveResult());
    QCOMPARE(readBytes(kept.value()), QByteArray("{ not quite JSON"));
}

void tst_PromptRepository::keepAsideNeverOverwritesEarlierFiles()
{
    const PromptRepository repository(m_dir->path());
    // Earlier kept files under every name this minute can produce, so the new one must take a counter.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList decoys;
    // Covers 62 names, from one second before now to sixty seconds after. Each file contains its
    // own name, so the check at the end can tell if one was overwritten.
    for (int second = -1; second <= 60; ++second) {
        const QString name = u"prompts.json.unreadable-"_s + now.addSecs(second).toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
        QVERIFY(writeBytes(path(name), name.toUtf8()));
        decoys.append(name);
    }

    QStringList kept;
    // The rounds can fall within the same second, so the counter has to step past files kept in
    // earlier rounds as well as the decoys.
    for (int round = 0; round < 3; ++round) {
        const QByteArray bytes = "unreadable " + QByteArray::number(round);
        QVERIFY(writeBytes(repository.filePath(), bytes));
        const auto keptPath = repository.keepAside(repository.filePath());
        QVERIFY(keptPath);
        const QString name = QFileInfo(keptPath.value()).fileName();
        // The number after the second hyphen is required here, because every plain name is already
        // taken.
        QVERIFY2(QRegularExpression(u"^prompts\\.json\\.unreadable-\\d{8}T\\d{6}Z-[0-9]+$"_s).match(name).hasMatch(),
                 qPrintable(name));
        QVERIFY2(!kept.contains(name), qPrintable(name));
        QCOMPARE(readBytes(keptPath.value()), bytes);
        kept.append(name);
    }

    for (const QString& decoy : decoys)
        QCOMPARE(readBytes(path(decoy)), decoy.toUtf8());
    // Read again after the last round, to show that no later round replaced what an earlier one
    // had kept.
    for (int round = 0; round < 3; ++round)
        QCOMPARE(readBytes(path(kept[round])), "unreadable " + QByteArray::number(round));
}

void tst_PromptRepository::keepAsideWithNothingToKeep_data()
{
    QTest::addColumn<QString>("folder");

    // An empty name makes path() return the temporary folder itself, which exists but holds no
    // library.
    QTest::newRow("no file") << QString();
    QTest::newRow("no folder") << u"missing"_s;
}

void tst_PromptRepository::keepAsideWithNothingToKeep()
{
    QFETCH(QString, folder);
    const PromptRepository repository(path(folder));

    const auto kept = repository.keepAside(repository.filePath());

    QVERIFY(kept);
    // Nothing to keep counts as success with an empty path, so a caller has to look at the path to
    // know whether a file was moved.
    QCOMPARE(kept.value(), QString());
    // Also shows that the missing folder was not created along the way.
    QCOMPARE(folderEntries(m_dir->path()), QStringList());
}

// The include after this line brings in the generated meta-object code, which a Q_OBJECT class
// defined in a source file needs in order to link.
QTEST_GUILESS_MAIN(tst_PromptRepository)
#include "tst_PromptRepository.moc"
